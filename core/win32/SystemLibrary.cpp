#include "core/win32/SystemLibrary.h"

#include <windows.h>

#include <cwchar>
#include <string>

#include "core/win32/ProcAddress.h"

namespace kavu {
namespace win32 {

namespace {

bool isBareFileName(const wchar_t* fileName) {
    return fileName && *fileName && !std::wcspbrk(fileName, L"\\/:");
}

// AddDllDirectory comes with the LOAD_LIBRARY_SEARCH_* flags of LoadLibraryExW; without it the
// flags are refused as invalid parameters.
bool hasSearchFlags() {
    using AddDllDirectoryFunction = void*(WINAPI*)(const wchar_t*);
    static const bool known =
        procAddress<AddDllDirectoryFunction>(GetModuleHandleW(L"kernel32.dll"), "AddDllDirectory") != nullptr;
    return known;
}

}  // namespace

CScopedModule loadSystemLibrary(const wchar_t* fileName) {
    if (!isBareFileName(fileName))
        return CScopedModule();
    if (hasSearchFlags())
        return CScopedModule(LoadLibraryExW(fileName, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
    return loadSystemLibraryByPath(fileName);
}

CScopedModule loadSystemLibraryByPath(const wchar_t* fileName) {
    if (!isBareFileName(fileName))
        return CScopedModule();
    wchar_t folder[MAX_PATH + 1] = {};
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH + 1);
    // A system folder longer than MAX_PATH is no folder Windows runs from.
    if (length == 0 || length > MAX_PATH)
        return CScopedModule();
    std::wstring path(folder, length);
    if (path.back() != L'\\')
        path += L'\\';
    path += fileName;
    return CScopedModule(LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
}

}  // namespace win32
}  // namespace kavu
