// Makes operating-system thread-local slots; the global instance serves the thread-local storage manager.
#pragma once

#include "core/object/IBase.h"
#include "core/object/P.h"
#include "core/threads/ISimpleThreadLocalStorage.h"

namespace kavu {

// The order of these operations is part of the layout.
class ISimpleThreadLocalStorageFactory : public virtual IBase {
public:
    virtual P<ISimpleThreadLocalStorage> create() = 0;
};

template <class T>
P<T> createGlobal();
template <>
P<ISimpleThreadLocalStorageFactory> createGlobal<ISimpleThreadLocalStorageFactory>();

}  // namespace kavu
