// kavu::test::TempFolder: a folder of one test's own below the temporary folder (on the test prefix's
// C: drive, which the Linux root is not), named after the process so that tests running in parallel
// never meet, with whole-file writes and reads through the Windows API beside the code under test.
// The folder and everything below it go when the object does.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/globals/CGlobalObjFactory.h"
#include "core/object/P.h"
#include "core/text/String.h"
#include "core/win32/CScopedFindHandle.h"
#include "core/win32/CScopedHandle.h"
#include "data/uri/IPathes.h"
#include "data/uri/IURI.h"

namespace kavu {
namespace test {

// The process's temporary folder, with its trailing backslash.
inline std::wstring tempFolderPath() {
    wchar_t path[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH + 1, path);
    return path;
}

// Removes the folder and everything below it, read-only files too. A link to a folder goes as a link:
// the tree behind it is not the test's.
inline void removeTree(const std::wstring& folder) {
    {
        WIN32_FIND_DATAW found;
        const win32::CScopedFindHandle search(FindFirstFileW((folder + L"\\*").c_str(), &found));
        if (search) {
            do {
                const std::wstring name = found.cFileName;
                if (name == L"." || name == L"..")
                    continue;
                const std::wstring path = folder + L"\\" + name;
                if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
                    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                    DeleteFileW(path.c_str());
                } else if (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
                    RemoveDirectoryW(path.c_str());
                } else {
                    removeTree(path);
                }
            } while (FindNextFileW(search.get(), &found));
        }
    }
    SetFileAttributesW(folder.c_str(), FILE_ATTRIBUTE_NORMAL);
    RemoveDirectoryW(folder.c_str());
}

// Writes the bytes as the file at path (replacing it); false when it cannot be written whole.
inline bool writeFile(const std::wstring& path, const void* bytes, size_t size) {
    const win32::CScopedHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    if (!file)
        return false;
    const char* next = static_cast<const char*>(bytes);
    for (size_t left = size; left > 0;) {
        const DWORD chunk = static_cast<DWORD>(left < (1u << 20) ? left : (1u << 20));
        DWORD written = 0;
        if (!WriteFile(file.get(), next, chunk, &written, nullptr) || written == 0)
            return false;
        next += written;
        left -= written;
    }
    return true;
}
inline bool writeFile(const std::wstring& path, const std::string& bytes) {
    return writeFile(path, bytes.data(), bytes.size());
}
inline bool writeFile(const std::wstring& path, const std::vector<uint8_t>& bytes) {
    return writeFile(path, bytes.data(), bytes.size());
}

// Appends the file's bytes; false when it cannot be opened.
inline bool readFile(const std::wstring& path, std::string& bytes) {
    const win32::CScopedHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                                OPEN_EXISTING, 0, nullptr));
    if (!file)
        return false;
    char buffer[65536];
    DWORD got = 0;
    while (ReadFile(file.get(), buffer, sizeof(buffer), &got, nullptr) && got > 0)
        bytes.append(buffer, got);
    return true;
}

class TempFolder {
public:
    // The folder's name starts with prefix and goes on with the process id and a number.
    explicit TempFolder(const std::wstring& prefix = L"kavu-test") {
        static LONG counter = 0;
        const std::wstring base = tempFolderPath() + prefix + L"-" + std::to_wstring(GetCurrentProcessId()) + L"-";
        // A folder a killed run of the same process id left is not this test's: take the next number.
        do
            m_path = base + std::to_wstring(InterlockedIncrement(&counter));
        while (!CreateDirectoryW(m_path.c_str(), nullptr) && GetLastError() == ERROR_ALREADY_EXISTS);
    }
    // By the long form of a drive path, so that names Windows would trim ("report.") go too.
    ~TempFolder() {
        const bool onDrive = m_path.size() > 2 && m_path[1] == L':' && m_path[2] == L'\\';
        removeTree(onDrive ? L"\\\\?\\" + m_path : m_path);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // Without a trailing backslash.
    const std::wstring& path() const { return m_path; }
    std::wstring pathOf(const std::wstring& name) const { return m_path + L"\\" + name; }
    // The "file" URI of a name in the folder, whether it exists or not.
    P<IURI> uriOf(const std::wstring& name) const {
        return getGlobal<IPathes>()->fromWindowsPath(String::fromUTF16(pathOf(name).c_str()));
    }

    bool exists(const std::wstring& name) const {
        return GetFileAttributesW(pathOf(name).c_str()) != INVALID_FILE_ATTRIBUTES;
    }
    bool makeFolder(const std::wstring& name) const { return CreateDirectoryW(pathOf(name).c_str(), nullptr) != 0; }

    // Writes the bytes as the file (replacing it); false when it cannot be written whole.
    bool write(const std::wstring& name, const void* bytes, size_t size) const {
        return writeFile(pathOf(name), bytes, size);
    }
    bool write(const std::wstring& name, const std::string& bytes) const { return writeFile(pathOf(name), bytes); }
    bool write(const std::wstring& name, const std::vector<uint8_t>& bytes) const {
        return writeFile(pathOf(name), bytes);
    }

    // The file's bytes; empty when it cannot be read.
    std::string read(const std::wstring& name) const {
        std::string bytes;
        readFile(pathOf(name), bytes);
        return bytes;
    }

    // The names in the folder (or in its subfolder of that name), apart from "." and "..".
    int countFiles(const std::wstring& subfolder = std::wstring()) const {
        WIN32_FIND_DATAW found;
        const std::wstring folder = subfolder.empty() ? m_path : pathOf(subfolder);
        const win32::CScopedFindHandle search(FindFirstFileW((folder + L"\\*").c_str(), &found));
        int count = 0;
        if (!search)
            return 0;
        do {
            if (wcscmp(found.cFileName, L".") != 0 && wcscmp(found.cFileName, L"..") != 0)
                ++count;
        } while (FindNextFileW(search.get(), &found));
        return count;
    }

private:
    std::wstring m_path;
};

}  // namespace test
}  // namespace kavu
