// A host's view of tarvelo.dll for the frame tests: the DLL loaded through filter/TarveloLoader.h,
// instances made and released around a test, and subtitle files written under the Wine prefix's (or
// Windows') temporary folder and named by "file" URIs.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/win32/CScopedFindHandle.h"
#include "core/win32/CScopedHandle.h"
#include "filter/TarveloLoader.h"

namespace host {

// The DLL as a host loads it: its one owner, freeing it when the test's fixture goes.
using FilterLibrary = tarvelo::TarveloLoader;
using tarvelo::fileUriOf;

// One frame as the host received it.
struct Frame {
    int result = -1;
    const uint8_t* data = nullptr;
    int stride = 0;

    // Any pixel with a non-zero alpha among width x height.
    bool inked(int width, int height) const {
        for (int y = 0; y < height; ++y) {
            const uint8_t* row = data + static_cast<ptrdiff_t>(y) * stride;
            for (int x = 0; x < width; ++x) {
                if (row[x * 4 + 3])
                    return true;
            }
        }
        return false;
    }
    // The width x height pixels, row after row: reads every byte a host may read.
    std::vector<uint8_t> copy(int width, int height) const {
        std::vector<uint8_t> bytes(static_cast<size_t>(width) * height * 4);
        for (int y = 0; y < height; ++y)
            std::memcpy(&bytes[static_cast<size_t>(y) * width * 4], data + static_cast<ptrdiff_t>(y) * stride,
                        static_cast<size_t>(width) * 4);
        return bytes;
    }
};

// One filter instance, released at the end of the scope.
class Filter {
public:
    explicit Filter(const FilterLibrary& library) : m_library(library) {
        if (m_library.initInfoStore(&m_instance) != 0)
            m_instance = nullptr;
    }
    ~Filter() { m_library.releaseInfoStore(m_instance); }
    Filter(const Filter&) = delete;
    Filter& operator=(const Filter&) = delete;

    void* instance() const { return m_instance; }
    int set(const char* name, const char* value) { return m_library.setParam(m_instance, name, value); }
    int setSize(int width, int height) {
        char text[16];
        std::snprintf(text, sizeof text, "%d", width);
        set("width", text);
        std::snprintf(text, sizeof text, "%d", height);
        return set("height", text);
    }
    Frame frame(double t) {
        Frame frame;
        void* data = nullptr;
        frame.result = m_library.beginReadFrame(m_instance, t, &data, &frame.stride);
        frame.data = static_cast<const uint8_t*>(data);
        return frame;
    }
    std::string lastError() const { return m_library.getLastError(m_instance); }
    int close() { return m_library.close(m_instance); }

private:
    const FilterLibrary& m_library;
    void* m_instance = nullptr;
};

// A folder of its own below the temporary folder, removed with its files at the end of the scope.
class TempFolder {
public:
    TempFolder() {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        static LONG counter = 0;
        wchar_t name[64];
        std::swprintf(name, 64, L"tarvelo-host-%lu-%ld", GetCurrentProcessId(), InterlockedIncrement(&counter));
        m_path = std::wstring(temp) + name;
        CreateDirectoryW(m_path.c_str(), nullptr);
    }
    ~TempFolder() { removeTree(m_path); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::wstring path(const std::wstring& name) const { return m_path + L"\\" + name; }
    // Writes the bytes to the file, replacing it; returns its "file" URI.
    std::string write(const std::wstring& name, const std::string& bytes) const {
        const kavu::win32::CScopedHandle file(
            CreateFileW(path(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        if (file) {
            size_t done = 0;
            while (done < bytes.size()) {
                DWORD written = 0;
                const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1 << 20));
                if (!WriteFile(file.get(), bytes.data() + done, chunk, &written, nullptr) || written == 0)
                    break;
                done += written;
            }
        }
        return uri(name);
    }
    std::string uri(const std::wstring& name) const { return fileUriOf(path(name)); }

private:
    static void removeTree(const std::wstring& folder) {
        WIN32_FIND_DATAW found;
        const kavu::win32::CScopedFindHandle search(FindFirstFileW((folder + L"\\*").c_str(), &found));
        if (search) {
            do {
                const std::wstring name = found.cFileName;
                if (name == L"." || name == L"..")
                    continue;
                const std::wstring child = folder + L"\\" + name;
                if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    removeTree(child);
                else
                    DeleteFileW(child.c_str());
            } while (FindNextFileW(search.get(), &found));
        }
        RemoveDirectoryW(folder.c_str());
    }

    std::wstring m_path;
};

struct Block {
    double start;
    double end;
    std::string text;
};

// "00:00:01,500" for 1.5 s; whole milliseconds.
inline std::string timestampOf(double seconds) {
    const long long ms = std::llround(seconds * 1000);
    char text[40];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld,%03lld", ms / 3600000, ms / 60000 % 60, ms / 1000 % 60,
                  ms % 1000);
    return text;
}

// A SubRip file of the blocks, numbered from 1, with CR LF line ends.
inline std::string srtOf(const std::vector<Block>& blocks) {
    std::string text;
    for (size_t i = 0; i < blocks.size(); ++i) {
        text += std::to_string(i + 1) + "\r\n" + timestampOf(blocks[i].start) + " --> " + timestampOf(blocks[i].end) +
                "\r\n" + blocks[i].text + "\r\n\r\n";
    }
    return text;
}

}  // namespace host
