// cast<T> and castOrThrow<T>: interface casts of framework objects. The object's queryCast may
// refuse, name a delegate to cast instead, or name a chain of inner objects tried after the object
// itself; otherwise the dynamic cast decides. Neither adds a reference.
#pragma once

#include <typeinfo>

#include "core/object/CCastChainNode.h"
#include "core/object/IBase.h"

namespace kavu {

// Raises CCastError for the object and the target type; kept out of line so this header does not
// depend on the error classes.
[[noreturn]] void throwCastError(IBase* object, const std::type_info& target);

namespace castDetail {

template <class T>
T* castFrom(IBase* object, bool followDelegate) {
    if (!object)
        return nullptr;
    IBase* delegate = nullptr;
    CCastChainNode* chain = nullptr;
    if (!object->queryCast(typeid(T), &delegate, &chain))
        return nullptr;
    // A delegate answers for the object entirely; inner objects of a chain do not delegate further.
    if (delegate && followDelegate)
        return castFrom<T>(delegate, true);
    if (T* result = dynamic_cast<T*>(object))
        return result;
    for (CCastChainNode* node = chain; node; node = node->next) {
        if (T* result = castFrom<T>(node->object, false))
            return result;
    }
    return nullptr;
}

}  // namespace castDetail

// The object as T, or null when it is null or does not yield T.
template <class T>
T* cast(IBase* object) {
    return castDetail::castFrom<T>(object, true);
}

template <class T>
const T* cast(const IBase* object) {
    return castDetail::castFrom<T>(const_cast<IBase*>(object), true);
}

// The object as T; null for a null object; CCastError for any other object that does not yield T.
template <class T>
T* castOrThrow(IBase* object) {
    if (!object)
        return nullptr;
    T* result = castDetail::castFrom<T>(object, true);
    if (!result)
        throwCastError(object, typeid(T));
    return result;
}

template <class T>
const T* castOrThrow(const IBase* object) {
    return castOrThrow<T>(const_cast<IBase*>(object));
}

}  // namespace kavu
