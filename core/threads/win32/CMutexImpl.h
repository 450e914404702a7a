// The process-local lock over a Windows critical section; every lock member of the framework is
// one. Recursive: the owning thread may lock it again.
#pragma once

#include <windows.h>

#include "core/object/CObject.h"
#include "core/threads/IMutex.h"

namespace kavu {
namespace win32 {

class CMutexImpl : public CObject, public virtual IMutex {
public:
    CMutexImpl();
    ~CMutexImpl() override;

    CMutexImpl(const CMutexImpl&) = delete;
    CMutexImpl& operator=(const CMutexImpl&) = delete;

    void lock() override;
    void unlock() override;
    // Never waits, whatever the time-out: a critical section can only be tried at once.
    bool tryLock(int milliseconds) override;

private:
    CRITICAL_SECTION m_section;
};

}  // namespace win32
}  // namespace kavu
