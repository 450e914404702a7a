/*
 * Puts the object's description and the method name into one sentence; getMethod still returns the
 * name as passed, even when empty.
 */
#include "core/errors/CMethodNotImplementedError.h"

namespace kavu {

CMethodNotImplementedError::CMethodNotImplementedError(const String& method, IBase* object,
                                                       const std::type_info* objectClass)
    : CObjectError(object, objectClass, OwnText()), m_method(method) {
    // Without object and class the brackets stay empty.
    const String head = String("Method not implemented (") + describeObject(String("")) + "): ";
    setDescription(method->getLength() == 0 ? head + "unspecified method." : head + method + ".");
}

}  // namespace kavu
