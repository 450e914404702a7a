// A named Windows mutex: one lock shared by every process that opens the same name. Available to
// users of the framework; the framework itself uses only process-local locks.
#pragma once

#include <windows.h>

#include "core/object/CObject.h"
#include "core/text/String.h"
#include "core/threads/IMutex.h"
#include "core/win32/CScopedHandle.h"

namespace kavu {
namespace win32 {

class CGlobalMutexImpl : public CObject, public virtual IMutex {
public:
    // Raises CException when the system gives no mutex for the name.
    explicit CGlobalMutexImpl(const String& name);

    CGlobalMutexImpl(const CGlobalMutexImpl&) = delete;
    CGlobalMutexImpl& operator=(const CGlobalMutexImpl&) = delete;

    // Raises CException when the mutex cannot be taken.
    void lock() override;
    void unlock() override;
    // Waits at most the given time; false when the mutex was not taken.
    bool tryLock(int milliseconds) override;

private:
    // Waits, and once more after taking over a mutex abandoned by a thread that ended holding it.
    DWORD wait(DWORD milliseconds);

    CScopedHandle m_handle;
    String m_name;
};

}  // namespace win32
}  // namespace kavu
