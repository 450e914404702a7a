// Raised by every stream operation that needs an open stream when the stream has been closed.
#pragma once

#include "core/errors/CStreamError.h"

namespace kavu {

class CStreamClosedError : public CStreamError {
public:
    // Title "Error", description "The stream has been closed.", no URI.
    CStreamClosedError();
};

}  // namespace kavu
