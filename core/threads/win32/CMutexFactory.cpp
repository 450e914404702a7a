/*
 * Chooses the lock by its reach: a critical section inside the process, a named Windows mutex
 * across processes.
 */
#include "core/threads/win32/CMutexFactory.h"

#include "core/object/New.h"
#include "core/threads/win32/CGlobalMutexImpl.h"
#include "core/threads/win32/CMutexImpl.h"

namespace kavu {
namespace win32 {

P<IMutex> CMutexFactory::createMutex() {
    return New<CMutexImpl>();
}

P<IMutex> CMutexFactory::createGlobalMutex(const String& name) {
    return New<CGlobalMutexImpl>(name);
}

}  // namespace win32
}  // namespace kavu
