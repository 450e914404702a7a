#include "core/threads/Mutex.h"

#include "core/threads/IMutexFactory.h"

namespace kavu {

Mutex::Mutex() {
    createMutex(m_mutex);
}

Mutex::Mutex(const Mutex&) {
    createMutex(m_mutex);
}

Mutex& Mutex::operator=(const Mutex&) {
    return *this;
}

Mutex::~Mutex() = default;

P<IMutex> Mutex::get() const {
    return m_mutex;
}

Mutex& getGlobalCreationMutex() {
    static Mutex mutex;
    return mutex;
}

namespace {

// Builds the creation mutex (and with it the shared mutex factory) while the library loads, when
// no other thread can run its code yet.
[[maybe_unused]] const bool s_creationMutexBuilt = (getGlobalCreationMutex(), true);

}  // namespace

}  // namespace kavu
