// The base of the errors about one file (not found, access denied).
#pragma once

#include "core/errors/CURIError.h"

namespace kavu {

class CFileError : public CURIError {
public:
    // Title "FileError"; the description as for CURIError without a URI.
    explicit CFileError(const String& description);
    // Title "FileError"; the description as for CURIError with a URI.
    CFileError(const String& description, IURI* uri);

protected:
    // For subclasses that build their own text from the URI (none for null).
    explicit CFileError(IURI* uri);
};

}  // namespace kavu
