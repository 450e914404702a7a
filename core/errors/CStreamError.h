// The base of the errors that streams raise about themselves (closed, ended too early). Failures of
// the platform below a stream come as the errors of the Windows error conversion instead.
#pragma once

#include "core/errors/CURIError.h"

namespace kavu {

class CStreamError : public CURIError {
public:
    // Title "Error"; the description as CURIError makes it from the description and the URI.
    CStreamError(const String& description, IURI* uri);

protected:
    // Title "Error"; the subclass sets the description. Keeps a clone of the URI (none for null).
    explicit CStreamError(IURI* uri);
};

}  // namespace kavu
