// A folder of the test prefix's temporary folder with two files and two subfolders, removed again at
// the end of the test, for the tests that ask the real shell about real items.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "core/win32/CScopedHandle.h"

namespace kavu {
namespace win32 {

class FixtureFolder {
public:
    FixtureFolder() {
        wchar_t temp[MAX_PATH + 1] = {};
        GetTempPathW(MAX_PATH, temp);
        m_path = std::wstring(temp) + L"kavu-shell-" + std::to_wstring(GetCurrentProcessId());
        CreateDirectoryW(m_path.c_str(), nullptr);
        for (const wchar_t* folder : folders())
            CreateDirectoryW(pathOf(folder).c_str(), nullptr);
        for (const wchar_t* file : files()) {
            CScopedHandle handle(CreateFileW(pathOf(file).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                             FILE_ATTRIBUTE_NORMAL, nullptr));
            DWORD written = 0;
            WriteFile(handle.get(), "text", 4, &written, nullptr);
        }
    }
    ~FixtureFolder() {
        for (const wchar_t* file : files())
            DeleteFileW(pathOf(file).c_str());
        for (const wchar_t* folder : folders())
            RemoveDirectoryW(pathOf(folder).c_str());
        RemoveDirectoryW(m_path.c_str());
    }
    FixtureFolder(const FixtureFolder&) = delete;
    FixtureFolder& operator=(const FixtureFolder&) = delete;

    static std::vector<const wchar_t*> files() { return {L"first.txt", L"second.srt"}; }
    static std::vector<const wchar_t*> folders() { return {L"sub one", L"sub2"}; }

    // Without a trailing backslash.
    const std::wstring& path() const { return m_path; }
    std::wstring pathOf(const wchar_t* name) const { return m_path + L"\\" + name; }

private:
    std::wstring m_path;
};

}  // namespace win32
}  // namespace kavu
