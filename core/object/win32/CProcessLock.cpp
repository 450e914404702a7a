#include "core/object/win32/CProcessLock.h"

#include <windows.h>

namespace kavu {
namespace win32 {

// The section is never deleted: the lock outlives every static that could still ask for it.
CProcessLock::CProcessLock() : m_section(new CRITICAL_SECTION) {
    InitializeCriticalSection(static_cast<CRITICAL_SECTION*>(m_section));
}

void CProcessLock::lock() {
    EnterCriticalSection(static_cast<CRITICAL_SECTION*>(m_section));
}

void CProcessLock::unlock() {
    LeaveCriticalSection(static_cast<CRITICAL_SECTION*>(m_section));
}

}  // namespace win32
}  // namespace kavu
