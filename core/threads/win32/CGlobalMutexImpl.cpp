#include "core/threads/win32/CGlobalMutexImpl.h"

#include "core/errors/CException.h"

namespace kavu {
namespace win32 {

CGlobalMutexImpl::CGlobalMutexImpl(const String& name)
    : m_handle(CreateMutexW(nullptr, FALSE, String::toUTF16(name).wideChars())), m_name(name) {
    // These texts are shown as they stand, without localisation.
    if (!m_handle)
        throw CException(String("Error createing global mutex ") + m_name, null);
}

DWORD CGlobalMutexImpl::wait(DWORD milliseconds) {
    DWORD result = WaitForSingleObject(m_handle.get(), milliseconds);
    if (result == WAIT_ABANDONED) {
        // The wait made this thread the owner of a mutex whose last owner ended holding it: give
        // it back once and wait for it properly.
        ReleaseMutex(m_handle.get());
        result = WaitForSingleObject(m_handle.get(), milliseconds);
    }
    return result;
}

void CGlobalMutexImpl::lock() {
    if (wait(INFINITE) != WAIT_OBJECT_0)
        throw CException(String("Error locking global mutex ") + m_name, null);
}

void CGlobalMutexImpl::unlock() {
    ReleaseMutex(m_handle.get());
}

bool CGlobalMutexImpl::tryLock(int milliseconds) {
    return wait(static_cast<DWORD>(milliseconds)) == WAIT_OBJECT_0;
}

}  // namespace win32
}  // namespace kavu
