// Raised when a file exists but may not be opened the way asked for; the disk streams raise it for
// an access-denied failure.
#pragma once

#include "core/errors/CFileError.h"

namespace kavu {

class CFileAccessDeniedError : public CFileError {
public:
    // The localised "The access of the file '%FILE%' was denied." naming the URI's file by its
    // display path; a null URI reads "<uri unknown>" there.
    explicit CFileAccessDeniedError(IURI* uri);
};

}  // namespace kavu
