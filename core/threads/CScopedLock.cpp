/*
 * Locks the mutex on construction and unlocks it on destruction, before the member's own reference
 * is dropped.
 */
#include "core/threads/CScopedLock.h"

#include "core/threads/Mutex.h"

namespace kavu {

CScopedLock::CScopedLock(IMutex* mutex) : m_mutex(mutex) {
    m_mutex->lock();
}

CScopedLock::CScopedLock(const Mutex& mutex) : m_mutex(mutex.get()) {
    m_mutex->lock();
}

CScopedLock::~CScopedLock() {
    m_mutex->unlock();
}

}  // namespace kavu
