// Raised when a stream holds fewer bytes than an exact read (readFully) or skip asked for.
#pragma once

#include "core/errors/CStreamError.h"

namespace kavu {

class CEndOfStreamError : public CStreamError {
public:
    // Title "Error". Without a URI "Unexpected end of data stream."; with one the text names the URI
    // ("Unexpected end of data stream (uri: '...').") and the error keeps its clone.
    explicit CEndOfStreamError(IURI* uri = nullptr);
};

}  // namespace kavu
