// Counts the framework's hidden windows in this process, for tests that check that an operation does
// not make the system object (whose work loop owns such windows).
#pragma once

#include <windows.h>

namespace kavu {
namespace test {

inline BOOL CALLBACK countFrameworkWindowOfProcess(HWND window, LPARAM count) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    if (process == GetCurrentProcessId() && lstrcmpW(name, L"kavu.win32.CMessageWindow.WindowClass") == 0)
        ++*reinterpret_cast<int*>(count);
    return TRUE;
}

// The framework's windows on every thread of this process.
inline int frameworkWindowsInProcess() {
    int count = 0;
    EnumWindows(&countFrameworkWindowOfProcess, reinterpret_cast<LPARAM>(&count));
    return count;
}

}  // namespace test
}  // namespace kavu
