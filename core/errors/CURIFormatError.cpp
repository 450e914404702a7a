/*
 * Words the error for a malformed URI from one of two localised sentences.
 */
#include "core/errors/CURIFormatError.h"

#include "core/errors/Localize.h"

namespace kavu {

CURIFormatError::CURIFormatError(IURI* uri) : CURIError(uri) {
    // The base constructor only keeps the clone, so both branches have to set the description.
    if (uri) {
        setDescription(localize("kavu.CURIFormatError.Desc", "The URI ('%URI%') has an invalid format.")
                           .replace(String("%URI%"), uri->toString()));
    } else {
        setDescription(localize("kavu.CURIFormatError.GeneralDesc", "The URI has an invalid format."));
    }
}

}  // namespace kavu
