// Subtitle files for the parser tests: each test writes its fixtures into a folder of its own under
// the temporary folder (on the C: drive of the test prefix) and gets their file URIs; the folder and
// its files go when the object does.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "core/globals/CGlobalObjFactory.h"
#include "core/object/P.h"
#include "core/text/String.h"
#include "data/uri/IPathes.h"
#include "data/uri/IURI.h"

namespace subtitle {
namespace srt {

class SrtFiles {
public:
    SrtFiles() {
        wchar_t temp[MAX_PATH + 1] = {};
        GetTempPathW(MAX_PATH, temp);
        for (unsigned attempt = GetTickCount();; ++attempt) {
            m_folder = std::wstring(temp) + L"srt-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                       std::to_wstring(attempt) + L"\\";
            if (CreateDirectoryW(m_folder.c_str(), nullptr))
                break;
        }
    }
    ~SrtFiles() {
        for (const std::wstring& path : m_files)
            DeleteFileW(path.c_str());
        RemoveDirectoryW(m_folder.c_str());
    }
    SrtFiles(const SrtFiles&) = delete;
    SrtFiles& operator=(const SrtFiles&) = delete;

    // Writes the bytes as the file name (replacing an earlier one) and returns its file URI.
    kavu::P<kavu::IURI> write(const std::wstring& name, const std::string& bytes) {
        const std::wstring path = m_folder + name;
        HANDLE file =
            CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            DWORD written = 0;
            WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
            CloseHandle(file);
            m_files.push_back(path);
        }
        return uriOf(name);
    }
    // The URI of a file name in the folder, whether it exists or not.
    kavu::P<kavu::IURI> uriOf(const std::wstring& name) const {
        return kavu::getGlobal<kavu::IPathes>()->fromWindowsPath(kavu::String::fromUTF16((m_folder + name).c_str()));
    }

private:
    std::wstring m_folder;
    std::vector<std::wstring> m_files;
};

}  // namespace srt
}  // namespace subtitle
