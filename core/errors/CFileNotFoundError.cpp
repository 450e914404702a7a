/*
 * Builds the text from a general or a file-specific localised sentence plus an optional detail.
 * The form with only a URI delegates with a null description, so both URI forms share one body.
 */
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

CFileNotFoundError::CFileNotFoundError(IURI* uri) : CFileNotFoundError(null, uri) {}

CFileNotFoundError::CFileNotFoundError(const String& description, IURI* uri) : CFileError(uri) {
    setTitle(String("FileNotFoundError"));
    String text = uri ? localize("kavu.CFileNotFoundError.Desc", "The file '%FILE%' was not found.")
                            .replace(String("%FILE%"), displayPathOf(uri))
                      : localize("kavu.CFileNotFoundError.GeneralDesc", "The file was not found.");
    // With a null URI, untranslated text and the detail "Disk removed." this gives "The file was
    // not found. Disk removed.".
    if (description->getLength() > 0)
        text = text + " " + description;
    setDescription(text);
}

}  // namespace kavu
