// The Windows thread manager, bound to the global IThreadManager.
#pragma once

#include <cstdint>

#include "core/object/CObject.h"
#include "core/threads/IThreadManager.h"

namespace kavu {
namespace win32 {

class CThreadManager : public CObject, public virtual IThreadManager {
public:
    P<IThread> createThread(const CDelegate& body) override;
    void yield(bool sleep) override;
    void sleep(int milliseconds) override;
    uint64_t getCurrentThreadId() override;
    // The main thread is the process's thread with the earliest creation time, found through a
    // thread snapshot on the first call that succeeds; false for every thread when none is found.
    bool isMainThread() override;

private:
    // Written without a lock: concurrent searches find the same id.
    volatile uint32_t m_mainThreadId = 0;
};

}  // namespace win32
}  // namespace kavu
