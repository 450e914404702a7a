#include "core/threads/win32/CThreadManager.h"

#include <windows.h>
#include <tlhelp32.h>

#include "core/object/New.h"
#include "core/threads/win32/CThreadImpl.h"
#include "core/win32/CScopedHandle.h"

namespace kavu {
namespace win32 {

namespace {

uint64_t fileTimeValue(const FILETIME& time) {
    return (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

// The id of the process's thread with the earliest creation time, or 0 when none can be read.
uint32_t findMainThreadId() {
    uint64_t bestTime = ~uint64_t(0);
    uint32_t bestId = 0;
    const CScopedHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
    if (!snapshot)
        return 0;
    const DWORD processId = GetCurrentProcessId();
    THREADENTRY32 entry;
    entry.dwSize = sizeof(entry);
    for (BOOL more = Thread32First(snapshot.get(), &entry); more == TRUE; more = Thread32Next(snapshot.get(), &entry)) {
        if (entry.th32OwnerProcessID != processId)
            continue;
        const CScopedHandle thread(OpenThread(THREAD_QUERY_INFORMATION, TRUE, entry.th32ThreadID));
        if (!thread)
            continue;
        FILETIME creation, exit, kernel, user;
        // On equal times the thread met first stays the best.
        if (GetThreadTimes(thread.get(), &creation, &exit, &kernel, &user) == TRUE) {
            const uint64_t created = fileTimeValue(creation);
            if (created != 0 && created < bestTime) {
                bestTime = created;
                bestId = entry.th32ThreadID;
            }
        }
    }
    return bestId;
}

}  // namespace

P<IThread> CThreadManager::createThread(const CDelegate& body) {
    return New<CThreadImpl>(body);
}

void CThreadManager::yield(bool sleep) {
    SleepEx(sleep ? 1 : 0, FALSE);
}

void CThreadManager::sleep(int milliseconds) {
    SleepEx(static_cast<DWORD>(milliseconds), FALSE);
}

uint64_t CThreadManager::getCurrentThreadId() {
    return GetCurrentThreadId();
}

bool CThreadManager::isMainThread() {
    if (m_mainThreadId == 0)
        m_mainThreadId = findMainThreadId();
    // A search that found nothing is repeated by the next call.
    return m_mainThreadId != 0 && getCurrentThreadId() == m_mainThreadId;
}

}  // namespace win32
}  // namespace kavu
