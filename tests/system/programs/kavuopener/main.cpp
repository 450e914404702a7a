// The program that the shell tests register for a test file extension and a test URI scheme: the
// command line names a marker file and what the shell opened, and the program writes the latter into
// the former, so a test sees that the shell started the registered program with its document.

#include <windows.h>

#include <shellapi.h>

#include "core/win32/CScopedHandle.h"
#include "core/win32/CScopedLocalMemory.h"

int main() {
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    const kavu::win32::CScopedLocalMemory argumentsMemory(arguments);
    if (!arguments || count < 3)
        return 1;
    // Written under another name first, so a test never reads half a marker.
    wchar_t partial[MAX_PATH + 8];
    if (lstrlenW(arguments[1]) >= MAX_PATH)
        return 1;
    lstrcpyW(partial, arguments[1]);
    lstrcatW(partial, L".part");
    kavu::win32::CScopedHandle file(
        CreateFileW(partial, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return 1;
    DWORD written = 0;
    const DWORD bytes = static_cast<DWORD>(lstrlenW(arguments[2]) * sizeof(wchar_t));
    const BOOL ok = WriteFile(file.get(), arguments[2], bytes, &written, nullptr);
    // Closed before the move, which a file still open would not allow.
    file.reset();
    if (!ok || !MoveFileW(partial, arguments[1]))
        return 1;
    return 0;
}
