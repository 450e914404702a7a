// Raised when no factory or file system takes a URI of this kind.
#pragma once

#include "core/errors/CURIError.h"

namespace kavu {

class CURITypeNotSupportedError : public CURIError {
public:
    // Names the URI by its own text; a null URI gives the general text.
    explicit CURITypeNotSupportedError(IURI* uri);
};

}  // namespace kavu
