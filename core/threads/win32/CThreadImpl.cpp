#include "core/threads/win32/CThreadImpl.h"

#include <process.h>

#include <exception>

#include "core/errors/CError.h"
#include "core/errors/win32/SystemError.h"
#include "core/globals/CGlobalObjFactory.h"
#include "core/object/New.h"
#include "core/text/String.h"

namespace kavu {
namespace win32 {

namespace {

int priorityValue(int level) {
    static const int kValues[] = {
        THREAD_PRIORITY_IDLE,         THREAD_PRIORITY_LOWEST,  THREAD_PRIORITY_BELOW_NORMAL, THREAD_PRIORITY_NORMAL,
        THREAD_PRIORITY_ABOVE_NORMAL, THREAD_PRIORITY_HIGHEST, THREAD_PRIORITY_TIME_CRITICAL};
    return level >= 0 && level <= 6 ? kValues[level] : THREAD_PRIORITY_NORMAL;
}

}  // namespace

CThreadImpl::CThreadImpl(const CDelegate& body)
    : m_storageManager(getGlobal<CThreadLocalStorageManager>()), m_body(body) {
    // The new thread owns one reference until its body has ended.
    addRef();
    SetLastError(0);
    unsigned threadId = 0;
    const uintptr_t handle = _beginthreadex(nullptr, 0, &CThreadImpl::threadProc, this, 0, &threadId);
    if (handle == 0) {
        const DWORD code = GetLastError();
        // Nobody else knows of this object yet: the count goes back to the creator's one.
        release();
        if (code == 0)
            throw CError(String("Error creating thread."), null);
        throwSystemError(code, String("Error creating thread (%ERRORDESC%)."), nullptr);
    }
    m_handle.reset(reinterpret_cast<HANDLE>(handle));
    m_threadId = threadId;
}

CThreadImpl::~CThreadImpl() = default;

unsigned __stdcall CThreadImpl::threadProc(void* argument) {
    static_cast<CThreadImpl*>(argument)->run();
    return 0;
}

void CThreadImpl::run() {
    // No error may unwind out of the runtime's thread start; what the body lets escape waits for join.
    try {
        m_body.invoke();
    } catch (const CException& error) {
        try {
            m_error = error.clone();
        } catch (...) {
        }
    } catch (const std::exception& error) {
        try {
            m_error = New<CException>(String::fromCodePage(error.what()), String("Error"));
        } catch (...) {
        }
    } catch (...) {
        try {
            m_error = New<CException>(String("Unknown error raised by a thread body."), String("Error"));
        } catch (...) {
        }
    }
    // The joiner that returns must find this thread's entries released.
    m_storageManager->dropNode();
    m_finished.set();
    // A body that is a strong delegate to the thread's owner would keep both alive for good. The
    // owner may go now, on this thread, and may join first: the finished signal is already set.
    m_body.clear();
    m_storageManager->dropNode();
    release();
}

void CThreadImpl::join(int milliseconds) {
    const bool finished = m_finished.wait(milliseconds == 0 ? -1 : static_cast<int64_t>(milliseconds));
    if (!finished)
        throw CError(String("timeout for thread join reached"), null);
    if (m_error)
        throw CException(*m_error);
}

void CThreadImpl::setPriority(int level) {
    if (!SetThreadPriority(m_handle.get(), priorityValue(level)))
        throw CError(String("Error setting thread priority"), null);
}

}  // namespace win32
}  // namespace kavu
