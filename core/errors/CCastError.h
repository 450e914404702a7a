// Raised by castOrThrow<T> when an object does not yield the interface or class asked for; names
// the object's run-time class and the target.
#pragma once

#include <typeinfo>

#include "core/errors/CObjectError.h"

namespace kavu {

class CCastError : public CObjectError {
public:
    CCastError(IBase* object, const std::type_info& target);
};

}  // namespace kavu
