/*
 * Offers a URI to the registered factories one after another until one returns a store. The
 * methods that read or change the factory array take the same lock, so the array cannot change
 * during the loop.
 */
#include "data/store/CValueStoreManager.h"

#include "core/collections/CArray.h"
#include "core/object/Cast.h"
#include "core/object/New.h"
#include "core/threads/CScopedLock.h"

namespace kavu {

CValueStoreManager::CValueStoreManager() : m_factories(New<CArray>()) {}

P<IValueStore> CValueStoreManager::createValueStore(IURI* uri, int flags) {
    CScopedLock lock(m_lock);
    const int count = m_factories->getCount();
    for (int i = 0; i < count; ++i) {
        IValueStoreFactory* factory = cast<IValueStoreFactory>(m_factories->get(i));
        if (!factory)
            continue;
        P<IValueStore> store = factory->createValueStore(uri, flags);
        if (store)
            return store;
    }
    return P<IValueStore>();
}

void CValueStoreManager::registerFactory(IValueStoreFactory* factory) {
    CScopedLock lock(m_lock);
    m_factories->add(factory);
}

void CValueStoreManager::unregisterFactory(IValueStoreFactory* factory) {
    CScopedLock lock(m_lock);
    m_factories->remove(factory);
}

int CValueStoreManager::getFactoryCount() {
    CScopedLock lock(m_lock);
    return m_factories->getCount();
}

// Each call locks for itself, so an index based on getFactoryCount holds only while no other
// thread unregisters a factory in between.
P<IValueStoreFactory> CValueStoreManager::getFactory(int index) {
    CScopedLock lock(m_lock);
    return cast<IValueStoreFactory>(m_factories->get(index));
}

}  // namespace kavu
