// Raised by an enumerator's next() after its last element.
#pragma once

#include <typeinfo>

#include "core/errors/CInvalidObjectStateError.h"

namespace kavu {

class CEndOfEnumError : public CInvalidObjectStateError {
public:
    // The enumerator (or its class) may be null.
    explicit CEndOfEnumError(IBase* object = nullptr, const std::type_info* objectClass = nullptr);
};

}  // namespace kavu
