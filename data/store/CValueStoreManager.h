// CValueStoreManager: the value store manager behind getGlobal<IValueStoreManager>(). Its lock
// serialises registration and store creation, and so the construction of every store it makes.
#pragma once

#include "core/collections/IArray.h"
#include "core/object/CObject.h"
#include "core/object/P.h"
#include "core/threads/Mutex.h"
#include "data/store/IValueStoreManager.h"

namespace kavu {

class CValueStoreManager : public CObject, public virtual IValueStoreManager {
public:
    CValueStoreManager();
    CValueStoreManager(const CValueStoreManager&) = delete;
    CValueStoreManager& operator=(const CValueStoreManager&) = delete;

    // The first store a factory makes, in registration order; null when none takes the URI. A
    // factory's error passes on, and the lock is released on the way out.
    P<IValueStore> createValueStore(IURI* uri, int flags) override;
    void registerFactory(IValueStoreFactory* factory) override;
    void unregisterFactory(IValueStoreFactory* factory) override;

    // The registered factories, in order.
    int getFactoryCount();
    P<IValueStoreFactory> getFactory(int index);

private:
    P<IArray> m_factories;
    Mutex m_lock;
};

}  // namespace kavu
