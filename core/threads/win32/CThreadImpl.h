// A framework thread: started through the runtime's thread start function, it runs its body, drops
// its thread-local node, sets its finished signal, lets go of its body and then of itself. Made by
// CThreadManager.
#pragma once

#include <windows.h>

#include <cstdint>

#include "core/errors/CException.h"
#include "core/object/CObject.h"
#include "core/object/P.h"
#include "core/threads/CDelegate.h"
#include "core/threads/CThreadLocalStorageManager.h"
#include "core/threads/IThread.h"
#include "core/threads/Signal.h"
#include "core/win32/CScopedHandle.h"

namespace kavu {
namespace win32 {

class CThreadImpl : public CObject, public virtual IThread {
public:
    // Starts the thread; raises "Error creating thread." or the converted system error when it cannot.
    explicit CThreadImpl(const CDelegate& body);
    ~CThreadImpl() override;
    CThreadImpl(const CThreadImpl&) = delete;
    CThreadImpl& operator=(const CThreadImpl&) = delete;

    // A body that let an error escape is reported here, once it has ended: join raises a copy of it.
    void join(int milliseconds) override;
    void setPriority(int level) override;

    uint32_t getThreadId() const { return m_threadId; }

private:
    static unsigned __stdcall threadProc(void* argument);
    void run();

    P<CThreadLocalStorageManager> m_storageManager;
    Signal m_finished;
    CScopedHandle m_handle;
    uint32_t m_threadId = 0;
    CDelegate m_body;
    // What the body raised; read only after the finished signal is set.
    P<CException> m_error;
};

}  // namespace win32
}  // namespace kavu
