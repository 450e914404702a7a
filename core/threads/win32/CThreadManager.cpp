#include "core/threads/win32/CThreadManager.h"

#include <windows.h>
#include <tlhelp32.h>

#include "core/object/New.h"
#include "core/threads/win32/CThreadImpl.h"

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
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return 0;
    const DWORD processId = GetCurrentProcessId();
    THREADENTRY32 entry;
    entry.dwSize = sizeof(entry);
    for (BOOL more = Thread32First(snapshot, &entry); more == TRUE; more = Thread32Next(snapshot, &entry)) {
        if (entry.th32OwnerProcessID != processId)
            continue;
        HANDLE thread = OpenThread(THREAD_QUERY_INFORMATION, TRUE, entry.th32ThreadID);
        if (!thread)
            continue;
        FILETIME creation, exit, kernel, user;
        // On equal times the thread met first stays the best.
        if (GetThreadTimes(thread, &creation, &exit, &kernel, &user) == TRUE) {
            const uint64_t created = fileTimeValue(creation);
            if (created != 0 && created < bestTime) {
                bestTime = created;
                bestId = entry.th32ThreadID;
            }
        }
        CloseHandle(thread);
    }
    CloseHandle(snapshot);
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
