// IValueStoreManager: the process-wide value store factory (getGlobal<IValueStoreManager>()), which
// asks its registered factories in registration order and hands out the first store made. It comes
// with the registry, XML and JSON factories registered, in that order.
#pragma once

#include "core/globals/CGlobalObjFactory.h"
#include "core/object/P.h"
#include "data/store/IValueStoreFactory.h"

namespace kavu {

// The order of these operations is part of the layout.
class IValueStoreManager : public virtual IValueStoreFactory {
public:
    // Appends the factory, also when it is registered already.
    virtual void registerFactory(IValueStoreFactory* factory) = 0;
    // Removes its first entry; nothing when it is not registered.
    virtual void unregisterFactory(IValueStoreFactory* factory) = 0;
};

template <>
P<IValueStoreManager> createGlobal<IValueStoreManager>();

}  // namespace kavu
