#include "core/errors/CFileNotFoundError.h"

#include "core/errors/Localize.h"

namespace kavu {

CFileNotFoundError::CFileNotFoundError() : CFileError(static_cast<IURI*>(nullptr)) {
    setTitle(String("FileNotFoundError"));
    setDescription(localize("kavu.CFileNotFoundError.GeneralDesc", "The file was not found."));
}

CFileNotFoundError::CFileNotFoundError(const String& description) : CFileError(description) {
    setTitle(String("FileNotFoundError"));
}

}  // namespace kavu
