// A host's view of tarvelo.dll for the frame tests: the DLL loaded through filter/TarveloLoader.h,
// instances made and released around a test, and subtitle files written in a folder of the test's own
// and named by "file" URIs.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "filter/TarveloLoader.h"
#include "tests/support/TempFolder.h"

namespace kavu {
namespace test {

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

// Subtitle files in a folder of the test's own, named as a host names them: by "file" URIs in UTF-8.
inline std::string uriOf(const TempFolder& folder, const std::wstring& name) {
    return fileUriOf(folder.pathOf(name));
}

// Writes the bytes to the file, replacing it; returns its URI.
inline std::string writeSubtitles(const TempFolder& folder, const std::wstring& name, const std::string& bytes) {
    folder.write(name, bytes);
    return uriOf(folder, name);
}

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

}  // namespace test
}  // namespace kavu
