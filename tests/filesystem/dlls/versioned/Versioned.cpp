// A DLL that carries a version resource and nothing else of interest, for the file information
// tests.

#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) {
    return TRUE;
}
