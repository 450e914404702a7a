// The base of the errors that streams raise about themselves (closed, ended too early). Failures of
// the platform below a stream come as the errors of the Windows error conversion instead.
#pragma once

#include "core/errors/CURIError.h"

namespace kavu {

class CStreamError : public CURIError {
protected:
    // Title "Error"; the subclass sets the description. Keeps a clone of the URI (none for null).
    explicit CStreamError(IURI* uri);
};

}  // namespace kavu
