#include "core/threads/IMutexFactory.h"

namespace kavu {

P<IMutexFactory>& getMutexFactory() {
    // Thread-safe by the language; in practice built while the creation mutex is built at load.
    static P<IMutexFactory> factory = createMutexFactory();
    return factory;
}

void createMutex(P<IMutex>& mutex) {
    mutex = getMutexFactory()->createMutex();
}

}  // namespace kavu
