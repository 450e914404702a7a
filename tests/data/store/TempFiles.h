// A fresh folder under the Wine prefix's (or Windows') temporary folder for the tests of the file
// stores and the JSON parser, with whole-file reads and writes and the file URIs of its files. The
// folder and everything in it go when the object does.
#pragma once

#include <windows.h>

#include <string>

#include "core/globals/CGlobalObjFactory.h"
#include "core/object/P.h"
#include "data/uri/IPathes.h"
#include "data/uri/IURI.h"

namespace kavu {
namespace test {

class TempFolder {
public:
    TempFolder() {
        wchar_t base[MAX_PATH];
        GetTempPathW(MAX_PATH, base);
        static LONG counter = 0;
        const LONG n = InterlockedIncrement(&counter);
        m_path = std::wstring(base) + L"kavu-stores-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                 std::to_wstring(n) + L"-" + std::to_wstring(GetTickCount());
        CreateDirectoryW(m_path.c_str(), nullptr);
    }
    ~TempFolder() { removeTree(m_path); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::wstring& path() const { return m_path; }
    std::wstring pathOf(const std::wstring& name) const { return m_path + L"\\" + name; }
    P<IURI> uriOf(const std::wstring& name) const {
        return getGlobal<IPathes>()->fromWindowsPath(String::fromUTF16(pathOf(name).c_str()));
    }

    bool exists(const std::wstring& name) const {
        return GetFileAttributesW(pathOf(name).c_str()) != INVALID_FILE_ATTRIBUTES;
    }

    void write(const std::wstring& name, const std::string& bytes) const { writePath(pathOf(name), bytes); }
    // The file's bytes; empty when it cannot be read.
    std::string read(const std::wstring& name) const {
        std::string bytes;
        readPath(pathOf(name), bytes);
        return bytes;
    }

    // The same on a whole path; false when the file cannot be made or opened.
    static bool writePath(const std::wstring& path, const std::string& bytes) {
        HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return false;
        DWORD written = 0;
        const BOOL ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        CloseHandle(file);
        return ok && written == bytes.size();
    }
    static bool readPath(const std::wstring& path, std::string& bytes) {
        HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return false;
        char buffer[4096];
        DWORD got = 0;
        while (ReadFile(file, buffer, sizeof(buffer), &got, nullptr) && got > 0)
            bytes.append(buffer, got);
        CloseHandle(file);
        return true;
    }

    // The names in the folder (or in its subfolder of that name), apart from "." and "..".
    int countFiles(const std::wstring& subfolder = std::wstring()) const {
        WIN32_FIND_DATAW found;
        const std::wstring folder = subfolder.empty() ? m_path : pathOf(subfolder);
        HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
        int count = 0;
        if (search == INVALID_HANDLE_VALUE)
            return 0;
        do {
            if (wcscmp(found.cFileName, L".") != 0 && wcscmp(found.cFileName, L"..") != 0)
                ++count;
        } while (FindNextFileW(search, &found));
        FindClose(search);
        return count;
    }

private:
    static void removeTree(const std::wstring& folder) {
        WIN32_FIND_DATAW found;
        HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                const std::wstring name = found.cFileName;
                if (name == L"." || name == L"..")
                    continue;
                const std::wstring full = folder + L"\\" + name;
                if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                    removeTree(full);
                } else {
                    SetFileAttributesW(full.c_str(), FILE_ATTRIBUTE_NORMAL);
                    DeleteFileW(full.c_str());
                }
            } while (FindNextFileW(search, &found));
            FindClose(search);
        }
        RemoveDirectoryW(folder.c_str());
    }

    std::wstring m_path;
};

}  // namespace test
}  // namespace kavu
