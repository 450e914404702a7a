// The general framework error and base of every error class but the out-of-memory exception. A null
// text gets the defaults "Error" and "Unspecified error"; an empty text is kept.
#pragma once

#include "core/errors/CException.h"

namespace kavu {

class CError : public CException {
public:
    explicit CError(const String& description = null, const String& title = null);
};

}  // namespace kavu
