// A DLL whose version resource has strings but no translation table, for the file information
// tests.

#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) {
    return TRUE;
}
