/*
 * Picks between two localised texts: one quotes the rejected URI, the other serves a null URI.
 */
#include "core/errors/CURITypeNotSupportedError.h"

#include "core/errors/Localize.h"

namespace kavu {

CURITypeNotSupportedError::CURITypeNotSupportedError(IURI* uri) : CURIError(uri) {
    if (uri) {
        // The lookup runs first, so a translated text shows the URI only if it keeps the "%URI%"
        // marker.
        setDescription(localize("kavu.CURITypeNotSupportedError.Desc", "This type of URI ('%URI%') is not supported.")
                           .replace(String("%URI%"), uri->toString()));
    } else {
        setDescription(localize("kavu.CURITypeNotSupportedError.GeneralDesc", "This type URI is not supported."));
    }
}

}  // namespace kavu
