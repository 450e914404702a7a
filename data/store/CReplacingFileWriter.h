// CReplacingFileWriter: saves a file so that it is never left half-written. The new content goes to
// a file beside the old one, under a temporary name that no other save (of this process or another)
// can hold, and only once it is complete does it take the old file's place, in one rename; a process
// killed at any moment leaves the old file or the new one, complete, and its temporary is swept by the
// next save in that folder. The XML and JSON value stores save their files through it. A stack
// object, for one save.
#pragma once

#include "core/object/P.h"
#include "data/stream/IOutStream.h"
#include "data/uri/IURI.h"

namespace kavu {

class CReplacingFileWriter {
public:
    explicit CReplacingFileWriter(IURI* target);
    // Closes and deletes the new file when the save did not complete.
    ~CReplacingFileWriter();
    CReplacingFileWriter(const CReplacingFileWriter&) = delete;
    CReplacingFileWriter& operator=(const CReplacingFileWriter&) = delete;

    // The stream of the new file, created anew and shared with nobody: for a disk file one made
    // beside it, for any other URI one the stream manager makes under a temporary name beside it; its
    // errors pass on.
    P<IOutStream> open();
    // Flushes and closes the new file and puts it in the target's place. A missing folder raises
    // CFileNotFoundError, a target that may not be replaced CFileAccessDeniedError, any other failure
    // the system's error; the target is then as it was. A target that is no disk file cannot be
    // replaced and raises CFileNotFoundError.
    void commit();

private:
    P<IURI> m_target;
    P<IOutStream> m_stream;
    bool m_onDisk;
    bool m_committed = false;
};

}  // namespace kavu
