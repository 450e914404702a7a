// Raised when something that cannot be changed is asked to change; the text names the object.
#pragma once

#include "core/errors/CError.h"

namespace kavu {

class CReadOnlyError : public CError {
public:
    explicit CReadOnlyError(const String& objectText);
};

}  // namespace kavu
