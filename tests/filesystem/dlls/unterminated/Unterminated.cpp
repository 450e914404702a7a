// A DLL whose version resource holds a string without its closing NUL that claims far more
// characters than the resource holds, for the file information tests.

#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) {
    return TRUE;
}
