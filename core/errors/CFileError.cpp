/*
 * Forwards each form to the matching CURIError constructor and sets the title afterwards; a
 * subclass constructor runs later and can replace it.
 */
#include "core/errors/CFileError.h"

namespace kavu {

CFileError::CFileError(const String& description) : CURIError(description) {
    setTitle(String("FileError"));
}

CFileError::CFileError(const String& description, IURI* uri) : CURIError(description, uri) {
    setTitle(String("FileError"));
}

CFileError::CFileError(IURI* uri) : CURIError(uri) {
    setTitle(String("FileError"));
}

}  // namespace kavu
