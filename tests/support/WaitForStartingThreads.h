// Makes a test program end only once every thread it has started is running. Wine 8 can kill a
// process with SIGSEGV, outside every Windows handler, when the process ends while one of its
// threads is still starting. GoogleTest starts such a thread lazily (a watcher for the thread that
// first uses a SCOPED_TRACE, GTEST_SKIP or failure), so a test that passes within a millisecond of
// that could crash on its way out. Every test program is built with tests/support/*.cpp, whose
// WaitForStartingThreads.cpp includes this header once; it registers a thread callback and a test
// environment.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>
#include <tlhelp32.h>

#include <cstdio>

#include "core/win32/CScopedHandle.h"
#include "tests/support/ChildProcess.h"

namespace kavu {
namespace test {
namespace startingThreads {

// Threads between the loader's thread attach and detach notifications. Zero-initialised, so it holds
// for threads that start before any constructor of the program has run.
inline volatile LONG g_attached = 0;

inline void NTAPI onThreadNotification(PVOID, DWORD reason, PVOID) {
    if (reason == DLL_THREAD_ATTACH)
        InterlockedIncrement(&g_attached);
    else if (reason == DLL_THREAD_DETACH)
        InterlockedDecrement(&g_attached);
}

// The threads of this process but the calling one, or -1 when they cannot be listed.
inline LONG otherThreads() {
    const win32::CScopedHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
    if (!snapshot)
        return -1;
    const DWORD processId = GetCurrentProcessId();
    const DWORD threadId = GetCurrentThreadId();
    LONG count = 0;
    THREADENTRY32 entry;
    entry.dwSize = sizeof(entry);
    for (BOOL more = Thread32First(snapshot.get(), &entry); more; more = Thread32Next(snapshot.get(), &entry)) {
        if (entry.th32OwnerProcessID == processId && entry.th32ThreadID != threadId)
            ++count;
    }
    return count;
}

// A thread that has reached its attach notification runs Windows code, past the part of its start
// Wine cannot interrupt; one that has detached is on its way out and is waited for until it is gone.
class WaitAtTheEnd : public ::testing::Environment {
public:
    void TearDown() override {
        if (!isRunningOnWine())
            return;
        const DWORD start = GetTickCount();
        for (;;) {
            const LONG others = otherThreads();
            if (others < 0 || others <= g_attached)
                return;
            if (GetTickCount() - start > kLimitMilliseconds) {
                std::fprintf(stderr, "%ld threads were still starting or ending when the tests ended\n",
                             others - g_attached);
                return;
            }
            Sleep(1);
        }
    }

private:
    static const DWORD kLimitMilliseconds = 5000;
};

}  // namespace startingThreads
}  // namespace test
}  // namespace kavu

// The loader calls the callbacks between the CRT's .CRT$XLA and .CRT$XLZ markers in every thread that
// starts or ends.
extern "C" {
__attribute__((section(".CRT$XLB"), used)) PIMAGE_TLS_CALLBACK kavuTestThreadNotification =
    &kavu::test::startingThreads::onThreadNotification;
}

static ::testing::Environment* const kavuWaitForStartingThreads =
    ::testing::AddGlobalTestEnvironment(new kavu::test::startingThreads::WaitAtTheEnd);
