// Mutex: a value member that owns a new process-local lock, for classes that guard their own state
// (lock it with CScopedLock). Also the process-wide creation mutex of the global object factory.
#pragma once

#include "core/object/P.h"
#include "core/threads/IMutex.h"

namespace kavu {

class Mutex {
public:
    Mutex();
    // A copied owner guards its own state, so the copy gets a lock of its own.
    Mutex(const Mutex& other);
    Mutex& operator=(const Mutex& other);
    ~Mutex();

    // The lock, with one more reference.
    P<IMutex> get() const;

private:
    P<IMutex> m_mutex;
};

// Serialises the one-time construction of the global object factory. Built when the library is
// loaded, or by its first use if that comes earlier.
Mutex& getGlobalCreationMutex();

}  // namespace kavu
