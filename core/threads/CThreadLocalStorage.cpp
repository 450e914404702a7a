/*
 * Holds one slot index of the shared manager and forwards each access with it; the values live in
 * the manager's per-thread nodes.
 */
#include "core/threads/CThreadLocalStorage.h"

#include "core/globals/CGlobalObjFactory.h"

namespace kavu {

CThreadLocalStorage::CThreadLocalStorage()
    : m_manager(getGlobal<CThreadLocalStorageManager>()), m_slot(m_manager->allocateSlot()) {}

CThreadLocalStorage::~CThreadLocalStorage() {
    // The index must go back while m_manager still holds its reference.
    m_manager->releaseSlot(m_slot);
    m_manager.release();
}

void CThreadLocalStorage::setInt(int value) {
    m_manager->setInt(m_slot, value);
}

int CThreadLocalStorage::getInt() {
    return m_manager->getInt(m_slot);
}

void CThreadLocalStorage::setObject(IBase* object) {
    m_manager->setObject(m_slot, object);
}

IBase* CThreadLocalStorage::getObject() {
    return m_manager->getObject(m_slot);
}

}  // namespace kavu
