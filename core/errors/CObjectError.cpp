/*
 * Stores an object and its class and turns them into text. The public constructor delegates to the
 * OwnText one first, so both fields are set before describeObject reads them.
 */
#include "core/errors/CObjectError.h"

#include "core/object/TypeName.h"

namespace kavu {

namespace {

// An explicit objectClass wins over the object's run-time type; with neither, the result is null.
const std::type_info* classOf(IBase* object, const std::type_info* objectClass) {
    if (!objectClass && object)
        return &typeid(*object);
    return objectClass;
}

}  // namespace

// The empty description is not null, so CError does not put in "Unspecified error".
CObjectError::CObjectError(IBase* object, const std::type_info* objectClass, OwnText)
    : CError(String(""), String("Object error")), m_object(object), m_class(classOf(object, objectClass)) {}

CObjectError::CObjectError(IBase* object, const std::type_info* objectClass, const String& description)
    : CObjectError(object, objectClass, OwnText()) {
    const String described = describeObject(String("unknown object"));
    setDescription(description->isNull() ? described : description.replace(String("%OBJECTDESC%"), described));
}

String CObjectError::describeObject(const String& fallback) const {
    if (m_object)
        return String("object: ") + m_object->toString();
    if (m_class)
        return String("object class: ") + String(typeName(*m_class));
    return fallback;
}

}  // namespace kavu
