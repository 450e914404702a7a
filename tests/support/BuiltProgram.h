// builtProgramPath: the path of a program that the build puts beside the running test program
// (tests/<sub>/programs/<name>/), for the tests that register or start it.
#pragma once

#include <windows.h>

#include <string>

namespace kavu {
namespace test {

// Empty when the running program's path cannot be read.
inline std::wstring builtProgramPath(const std::wstring& fileName) {
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return std::wstring();
    std::wstring built(path, length);
    built = built.substr(0, built.find_last_of(L'\\') + 1) + fileName;
    // Wine names a program outside every drive "unix\..." without the "\\?\" that opens it.
    if (built.compare(0, 5, L"unix\\") == 0)
        built = L"\\\\?\\" + built;
    return built;
}

}  // namespace test
}  // namespace kavu
