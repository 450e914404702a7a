// A DLL that the tests of system DLL loading plant under the names of system DLLs, in folders a
// load of a bare name would search. Its one export tells it apart from the real ones.

#include <windows.h>

extern "C" __declspec(dllexport) int kavuPlantedMarker() {
    return 1;
}

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) {
    return TRUE;
}
