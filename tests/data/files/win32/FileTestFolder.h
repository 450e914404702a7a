// A fresh folder for the tests of the shared file primitives, addressed by long paths so that names
// Windows would trim ("report.") can be made, read and removed; the folder and all it holds go with
// the object, links removed as links.
#pragma once

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/win32/CScopedFindHandle.h"
#include "data/files/win32/WindowsPathText.h"
#include "tests/support/TempFolder.h"

namespace kavu {
namespace test {

class FileTestFolder {
public:
    FileTestFolder() : m_path(win32::longPathOf(m_folder.path()) + L"\\") {}
    FileTestFolder(const FileTestFolder&) = delete;
    FileTestFolder& operator=(const FileTestFolder&) = delete;

    // The folder's long path with its trailing separator.
    const std::wstring& path() const { return m_path; }
    std::wstring pathOf(const std::wstring& name) const { return m_path + name; }
    // The plain path the folder was made by, without the "\\?\" form.
    const std::wstring& plainPath() const { return m_folder.path(); }

    bool write(const std::wstring& name, const std::string& bytes) const { return writeFile(pathOf(name), bytes); }
    // The file's bytes, or "(missing)".
    std::string read(const std::wstring& name) const {
        std::string bytes;
        return readFile(pathOf(name), bytes) ? bytes : "(missing)";
    }
    bool makeFolder(const std::wstring& name) const { return CreateDirectoryW(pathOf(name).c_str(), nullptr) != 0; }
    // The names in the folder (or its subfolder), sorted, joined by "|".
    std::wstring listing(const std::wstring& subfolder = std::wstring()) const {
        std::wstring names;
        std::vector<std::wstring> found;
        WIN32_FIND_DATAW entry;
        const win32::CScopedFindHandle search(
            FindFirstFileW((pathOf(subfolder) + (subfolder.empty() ? L"*" : L"\\*")).c_str(), &entry));
        if (!search)
            return names;
        do {
            const std::wstring name = entry.cFileName;
            if (name != L"." && name != L"..")
                found.push_back(name);
        } while (FindNextFileW(search.get(), &entry));
        std::sort(found.begin(), found.end());
        for (const std::wstring& name : found)
            names += (names.empty() ? L"" : L"|") + name;
        return names;
    }

private:
    // Its end removes everything below by the long path, links as links.
    TempFolder m_folder;
    std::wstring m_path;
};

}  // namespace test
}  // namespace kavu
