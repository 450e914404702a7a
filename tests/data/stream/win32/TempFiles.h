// A folder of its own under the temporary folder for each test that touches files (the Wine test
// prefix has no drive for the Linux root, so test files live on C:), with helpers that write and
// read files directly through the Windows API, beside the code under test.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/globals/CGlobalObjFactory.h"
#include "core/object/P.h"
#include "core/text/String.h"
#include "data/uri/IPathes.h"
#include "data/uri/IURI.h"

namespace kavu {
namespace testing {

inline std::string narrowText(const String& text) {
    return String::toCodePage(text).narrowChars();
}

class TempFolder {
public:
    TempFolder() {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        for (unsigned n = GetTickCount() ^ GetCurrentProcessId();; ++n) {
            m_path = std::wstring(temp) + L"kavu-streams-" + std::to_wstring(n);
            if (CreateDirectoryW(m_path.c_str(), nullptr))
                break;
        }
    }
    ~TempFolder() { removeTree(m_path); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::wstring& path() const { return m_path; }
    std::wstring pathOf(const std::wstring& name) const { return m_path + L"\\" + name; }
    // The "file" URI of a file in the folder.
    P<IURI> uriOf(const std::wstring& name) const {
        return getGlobal<IPathes>()->fromWindowsPath(String::fromUTF16(pathOf(name).c_str()));
    }
    // The Windows path in the code page, as error texts show it.
    std::string narrowPathOf(const std::wstring& name) const {
        return narrowText(String::fromUTF16(pathOf(name).c_str()));
    }

    void write(const std::wstring& name, const std::vector<uint8_t>& bytes) const {
        HANDLE file = CreateFileW(pathOf(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD written = 0;
        if (!bytes.empty())
            WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        CloseHandle(file);
    }

    std::vector<uint8_t> read(const std::wstring& name) const {
        std::vector<uint8_t> bytes;
        HANDLE file = CreateFileW(pathOf(name).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return bytes;
        uint8_t buffer[65536];
        DWORD n = 0;
        while (ReadFile(file, buffer, sizeof(buffer), &n, nullptr) && n > 0)
            bytes.insert(bytes.end(), buffer, buffer + n);
        CloseHandle(file);
        return bytes;
    }

    bool exists(const std::wstring& name) const {
        return GetFileAttributesW(pathOf(name).c_str()) != INVALID_FILE_ATTRIBUTES;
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
                const std::wstring path = folder + L"\\" + name;
                if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                    removeTree(path);
                } else {
                    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                    DeleteFileW(path.c_str());
                }
            } while (FindNextFileW(search, &found));
            FindClose(search);
        }
        RemoveDirectoryW(folder.c_str());
    }

    std::wstring m_path;
};

}  // namespace testing
}  // namespace kavu
