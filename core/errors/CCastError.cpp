#include "core/errors/CCastError.h"

#include "core/object/TypeName.h"

namespace kavu {

CCastError::CCastError(IBase* object, const std::type_info& target) : CObjectError(object, nullptr, OwnText()) {
    // Type names live for the process, so the strings may reference them.
    const String objectType = object ? String(typeName(typeid(*object))) : String("");
    setDescription(String("Error casting a '") + objectType + "' object to '" + String(typeName(target)) + "'.");
    setTitle(String("Cast error"));
}

}  // namespace kavu
