// Pumping helpers of the system tests: the tests run the thread's queue themselves, as a host's
// message loop would, through the framework's dispatch so that handler errors reach the test.
#pragma once

#include <windows.h>

#include <functional>

#include "system/win32/CMessageWindow.h"

namespace kavu {
namespace test {

// Dispatches every message waiting for the thread; returns how many there were.
inline int pumpWaiting() {
    int count = 0;
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        ++count;
        TranslateMessage(&message);
        win32::CMessageWindow::dispatch(message);
    }
    return count;
}

// Pumps until done() holds or the time is up; returns done().
inline bool pumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 5000) {
    const DWORD start = GetTickCount();
    while (!done()) {
        if (GetTickCount() - start > timeoutMs)
            return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        pumpWaiting();
    }
    return true;
}

// Whether a message of that number waits for the window.
inline bool isQueued(HWND window, UINT message) {
    MSG peeked;
    return PeekMessageW(&peeked, window, message, message, PM_NOREMOVE) != FALSE;
}

}  // namespace test
}  // namespace kavu
