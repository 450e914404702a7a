// Raised when a file or path does not exist: by the stream factories' throwing twins, by the disk
// streams and by the conversion of Windows error codes 2 and 3.
#pragma once

#include "core/errors/CFileError.h"

namespace kavu {

class CFileNotFoundError : public CFileError {
public:
    // The localised "The file was not found.".
    CFileNotFoundError();
    // The given description, with every "%URI%" reading "<uri unknown>".
    explicit CFileNotFoundError(const String& description);
    // The localised "The file '%FILE%' was not found." naming the URI's file by its display path;
    // a null URI gives the general text.
    explicit CFileNotFoundError(IURI* uri);
    // The text of the form above, a blank, then the description (no blank for an empty one).
    CFileNotFoundError(const String& description, IURI* uri);
};

}  // namespace kavu
