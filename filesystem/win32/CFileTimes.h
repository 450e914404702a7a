// The times of a disk file or folder, read once by the constructor with GetFileTime. The system
// object's getFileTimes makes one for a "file" URI.
#pragma once

#include "data/uri/IURI.h"
#include "filesystem/CFileTimes.h"

namespace kavu {
namespace win32 {

class CFileTimes : public kavu::CFileTimes {
public:
    // Zeros when the URI names nothing that can be opened. The file is opened for its attributes
    // only, sharing everything and with the flag that folders need, so folders and files that
    // another program holds open report their times too.
    explicit CFileTimes(IURI* uri);

private:
    struct Times {
        int64_t creation = 0;
        int64_t lastAccess = 0;
        int64_t lastWrite = 0;
    };
    explicit CFileTimes(const Times& times);
    static Times read(IURI* uri);
};

}  // namespace win32
}  // namespace kavu
