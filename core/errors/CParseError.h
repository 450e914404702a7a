// Raised when a text cannot be read as what it should hold (a number, hex data, a format).
#pragma once

#include "core/errors/CError.h"

namespace kavu {

class CParseError : public CError {
public:
    // Title "Parse error"; a null description reads "Unspecified error".
    explicit CParseError(const String& description = null);
};

}  // namespace kavu
