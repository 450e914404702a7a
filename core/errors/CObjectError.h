// An error about one object, or about one class when there is no object: the base of the invalid
// argument, missing method, cast and invalid state errors. Its texts name the object by its
// toString, or the class by its run-time type name.
#pragma once

#include <typeinfo>

#include "core/errors/CError.h"
#include "core/object/IBase.h"
#include "core/object/P.h"

namespace kavu {

class CObjectError : public CError {
public:
    // Title "Object error". A null description becomes the object's description ("unknown object"
    // without object and class); otherwise every "%OBJECTDESC%" in it is replaced by that. A null
    // objectClass is taken from the object's run-time type.
    CObjectError(IBase* object, const std::type_info* objectClass, const String& description = null);

    IBase* getObject() const { return m_object.get(); }
    const std::type_info* getObjectClass() const { return m_class; }

protected:
    // For subclasses that set their own description: stores object and class only.
    struct OwnText {};
    CObjectError(IBase* object, const std::type_info* objectClass, OwnText);

    // "object: " + the object's toString, else "object class: " + the class's type name, else
    // fallback.
    String describeObject(const String& fallback) const;

private:
    P<IBase> m_object;
    const std::type_info* m_class;
};

}  // namespace kavu
