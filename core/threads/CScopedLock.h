// CScopedLock: holds a lock for the life of a stack object, so every way out of a scope, an error
// included, unlocks it. Used on one thread only.
#pragma once

#include "core/object/P.h"
#include "core/threads/IMutex.h"

namespace kavu {

class Mutex;

class CScopedLock {
public:
    // The mutex must not be null.
    explicit CScopedLock(IMutex* mutex);
    explicit CScopedLock(const Mutex& mutex);
    ~CScopedLock();

    CScopedLock(const CScopedLock&) = delete;
    CScopedLock& operator=(const CScopedLock&) = delete;

private:
    // Its own reference keeps the lock alive until it is given back.
    P<IMutex> m_mutex;
};

}  // namespace kavu
