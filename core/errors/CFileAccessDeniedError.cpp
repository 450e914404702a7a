/*
 * Starts from the CFileError constructor that takes only a URI, then replaces its title and puts
 * the display path into a localised text.
 */
#include "core/errors/CFileAccessDeniedError.h"

#include "core/errors/Localize.h"

namespace kavu {

CFileAccessDeniedError::CFileAccessDeniedError(IURI* uri) : CFileError(uri) {
    setTitle(String("FileAccessDeniedError"));
    setDescription(localize("kavu.CFileAccessDeniedError.Desc", "The access of the file '%FILE%' was denied.")
                       .replace(String("%FILE%"), uri ? displayPathOf(uri) : String("<uri unknown>")));
}

}  // namespace kavu
