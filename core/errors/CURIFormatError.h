// Raised when a URI's text does not have the form its scheme asks for, such as a "shellid" URI whose
// path does not begin with "/".
#pragma once

#include "core/errors/CURIError.h"

namespace kavu {

class CURIFormatError : public CURIError {
public:
    // Names the URI by its own text; a null URI gives the general text.
    explicit CURIFormatError(IURI* uri);
};

}  // namespace kavu
