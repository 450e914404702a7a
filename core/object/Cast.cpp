/*
 * Raises the error for castOrThrow when an object refuses a type.
 */
#include "core/object/Cast.h"

#include "core/errors/CCastError.h"

namespace kavu {

void throwCastError(IBase* object, const std::type_info& target) {
    throw CCastError(object, target);
}

}  // namespace kavu
