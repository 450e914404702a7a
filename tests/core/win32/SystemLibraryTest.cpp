#include "core/win32/SystemLibrary.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cwctype>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/win32/ProcAddress.h"
#include "tests/support/BuiltProgram.h"
#include "tests/support/TempFolder.h"

namespace kavu {
namespace win32 {
namespace {

using Marker = int (*)();

std::wstring lower(std::wstring text) {
    for (wchar_t& c : text)
        c = wchar_t(std::towlower(c));
    return text;
}

std::wstring fileNameOf(HMODULE module) {
    wchar_t path[MAX_PATH + 1] = {};
    const DWORD length = GetModuleFileNameW(module, path, MAX_PATH + 1);
    return std::wstring(path, length);
}

// The planted DLL under the given names in a folder of the process's own in the temporary folder,
// which is the current folder while this lives.
class CPlantedFolder {
public:
    explicit CPlantedFolder(std::initializer_list<std::wstring> names) {
        const std::wstring planted = test::builtProgramPath(L"planted.dll");
        for (const std::wstring& name : names)
            CopyFileW(planted.c_str(), m_folder.pathOf(name).c_str(), FALSE);
        wchar_t current[MAX_PATH + 1] = {};
        GetCurrentDirectoryW(MAX_PATH + 1, current);
        m_previous = current;
        SetCurrentDirectoryW(m_folder.path().c_str());
    }
    // The folder goes once it is no longer the current one.
    ~CPlantedFolder() { SetCurrentDirectoryW(m_previous.c_str()); }
    CPlantedFolder(const CPlantedFolder&) = delete;
    CPlantedFolder& operator=(const CPlantedFolder&) = delete;

    std::wstring pathOf(const std::wstring& name) const { return m_folder.pathOf(name); }

private:
    const test::TempFolder m_folder{L"kavu-planted"};
    std::wstring m_previous;
};

TEST(SystemLibrary, LoadsFromTheSystemFolderOnly) {
    const std::wstring onlyPlanted = L"kavu-only-planted-" + std::to_wstring(GetCurrentProcessId()) + L".dll";
    CPlantedFolder folder({onlyPlanted, L"msimg32.dll"});
    {
        // A bare name finds the current folder: the plant is where a load of the name looks.
        CScopedModule bare(LoadLibraryW(onlyPlanted.c_str()));
        ASSERT_TRUE(bare) << "the planted DLL is not found by its bare name";
        ASSERT_NE(procAddress<Marker>(bare.get(), "kavuPlantedMarker"), nullptr);
    }
    wchar_t system[MAX_PATH + 1] = {};
    ASSERT_NE(GetSystemDirectoryW(system, MAX_PATH + 1), 0u);
    const std::wstring systemFolder = lower(system) + L"\\";

    using Loader = CScopedModule (*)(const wchar_t*);
    const struct {
        const char* name;
        Loader load;
    } loaders[] = {{"loadSystemLibrary", &loadSystemLibrary}, {"loadSystemLibraryByPath", &loadSystemLibraryByPath}};
    for (const auto& loader : loaders) {
        SCOPED_TRACE(loader.name);
        EXPECT_FALSE(loader.load(onlyPlanted.c_str())) << "the system folder has no such DLL";
        CScopedModule msimg32 = loader.load(L"msimg32.dll");
        ASSERT_TRUE(msimg32);
        EXPECT_EQ(procAddress<Marker>(msimg32.get(), "kavuPlantedMarker"), nullptr);
        EXPECT_NE(procAddress<void (*)()>(msimg32.get(), "AlphaBlend"), nullptr);
        EXPECT_EQ(lower(fileNameOf(msimg32.get())).compare(0, systemFolder.size(), systemFolder), 0)
            << lower(fileNameOf(msimg32.get()));
        // Only bare names: a path names no DLL of the system.
        const std::wstring paths[] = {folder.pathOf(onlyPlanted), L".\\" + onlyPlanted, L"./msimg32.dll",
                                      L"C:msimg32.dll", L""};
        for (const std::wstring& path : paths)
            EXPECT_FALSE(loader.load(path.c_str()));
        EXPECT_FALSE(loader.load(nullptr));
    }
}

}  // namespace
}  // namespace win32
}  // namespace kavu
