// A fresh folder for the tests of the shared file primitives, addressed by long paths so that names
// Windows would trim ("report.") can be made, read and removed; the folder and all it holds go with
// the object, links removed as links.
#pragma once

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/files/win32/WindowsPathText.h"
#include "tests/data/store/TempFiles.h"

namespace kavu {
namespace test {

class FileTestFolder {
public:
    FileTestFolder() : m_path(win32::longPathOf(m_folder.path()) + L"\\") {}
    ~FileTestFolder() { removeInside(m_path); }
    FileTestFolder(const FileTestFolder&) = delete;
    FileTestFolder& operator=(const FileTestFolder&) = delete;

    // The folder's long path with its trailing separator.
    const std::wstring& path() const { return m_path; }
    std::wstring pathOf(const std::wstring& name) const { return m_path + name; }
    // The plain path the folder was made by, without the "\\?\" form.
    const std::wstring& plainPath() const { return m_folder.path(); }

    bool write(const std::wstring& name, const std::string& bytes) const {
        return TempFolder::writePath(pathOf(name), bytes);
    }
    // The file's bytes, or "(missing)".
    std::string read(const std::wstring& name) const {
        std::string bytes;
        return TempFolder::readPath(pathOf(name), bytes) ? bytes : "(missing)";
    }
    bool makeFolder(const std::wstring& name) const { return CreateDirectoryW(pathOf(name).c_str(), nullptr) != 0; }
    // The names in the folder (or its subfolder), sorted, joined by "|".
    std::wstring listing(const std::wstring& subfolder = std::wstring()) const {
        std::wstring names;
        std::vector<std::wstring> found;
        WIN32_FIND_DATAW entry;
        HANDLE search = FindFirstFileW((pathOf(subfolder) + (subfolder.empty() ? L"*" : L"\\*")).c_str(), &entry);
        if (search == INVALID_HANDLE_VALUE)
            return names;
        do {
            const std::wstring name = entry.cFileName;
            if (name != L"." && name != L"..")
                found.push_back(name);
        } while (FindNextFileW(search, &entry));
        FindClose(search);
        std::sort(found.begin(), found.end());
        for (const std::wstring& name : found)
            names += (names.empty() ? L"" : L"|") + name;
        return names;
    }

private:
    static void removeInside(const std::wstring& folder) {
        WIN32_FIND_DATAW entry;
        HANDLE search = FindFirstFileW((folder + L"*").c_str(), &entry);
        if (search == INVALID_HANDLE_VALUE)
            return;
        do {
            const std::wstring name = entry.cFileName;
            if (name == L"." || name == L"..")
                continue;
            const std::wstring full = folder + name;
            SetFileAttributesW(full.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
                DeleteFileW(full.c_str());
                continue;
            }
            if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
                removeInside(full + L"\\");
            RemoveDirectoryW(full.c_str());
        } while (FindNextFileW(search, &entry));
        FindClose(search);
    }

    TempFolder m_folder;
    std::wstring m_path;
};

}  // namespace test
}  // namespace kavu
