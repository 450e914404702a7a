#include "core/errors/CEndOfStreamError.h"

namespace kavu {

CEndOfStreamError::CEndOfStreamError(IURI* uri) : CStreamError(uri) {
    // Fixed English texts: they have no localisation key.
    if (uri)
        setDescription(String("Unexpected end of data stream (uri: '") + uri->toString() + "').");
    else
        setDescription(String("Unexpected end of data stream."));
}

}  // namespace kavu
