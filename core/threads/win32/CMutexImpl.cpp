#include "core/threads/win32/CMutexImpl.h"

namespace kavu {
namespace win32 {

CMutexImpl::CMutexImpl() {
    InitializeCriticalSection(&m_section);
}

// The critical section lives inside this object, not behind a handle, so its owner's destructor is
// its one release.
CMutexImpl::~CMutexImpl() {
    DeleteCriticalSection(&m_section);
}

void CMutexImpl::lock() {
    EnterCriticalSection(&m_section);
}

void CMutexImpl::unlock() {
    LeaveCriticalSection(&m_section);
}

bool CMutexImpl::tryLock(int) {
    return TryEnterCriticalSection(&m_section) != 0;
}

}  // namespace win32
}  // namespace kavu
