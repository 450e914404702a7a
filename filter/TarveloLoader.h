// TarveloLoader: tarvelo.dll loaded at run time, its exports found by their plain names, and the "file"
// URI a host gives the "uri" parameter. Header-only and plain C++ over Win32, for hosts that do not
// link the DLL: the demo host, the frame benchmark, the end-to-end tests, and any host author.
#pragma once

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "filter/tarvelo.h"

namespace tarvelo {

class TarveloLoader {
public:
    // LoadLibraryW searches the program's own folder first, which is where the DLL sits beside a host.
    explicit TarveloLoader(const wchar_t* path = L"tarvelo.dll") : m_module(LoadLibraryW(path)) {
        if (!m_module) {
            m_loadError = GetLastError();
            return;
        }
        initInfoStore = find<qfilter_initInfoStore_fn>("qfilter_initInfoStore");
        releaseInfoStore = find<qfilter_releaseInfoStore_fn>("qfilter_releaseInfoStore");
        setParam = find<qfilter_setParam_fn>("qfilter_setParam");
        beginReadFrame = find<qfilter_beginReadFrame_fn>("qfilter_beginReadFrame");
        getLastError = find<qfilter_getLastError_fn>("qfilter_getLastError");
        close = find<qfilter_close_fn>("qfilter_close");
        setInputImage = find<qfilter_setInputImage_fn>("qfilter_setInputImage");
        open = find<qfilter_instance_fn>("qfilter_open");
        nextFrame = find<qfilter_instance_fn>("qfilter_nextFrame");
        endReadFrame = find<qfilter_instance_fn>("qfilter_endReadFrame");
        getInputCount = find<qfilter_instance_fn>("qfilter_getInputCount");
    }
    // The loader is the module's one owner (it cannot use the framework's scope objects: a host has no
    // framework), so it frees the module here, once. Neither copied nor moved, so no second owner exists.
    ~TarveloLoader() {
        if (m_module)
            FreeLibrary(m_module);
    }
    TarveloLoader(const TarveloLoader&) = delete;
    TarveloLoader& operator=(const TarveloLoader&) = delete;

    bool isLoaded() const { return m_module != nullptr; }
    // What GetLastError said when the DLL did not load; 0 when it did.
    DWORD loadError() const { return m_loadError; }
    HMODULE module() const { return m_module; }
    // The functions a host needs to render frames: make and release an instance, set its parameters,
    // read a frame and its error, close the file.
    bool hasFrameFunctions() const {
        return initInfoStore && releaseInfoStore && setParam && beginReadFrame && getLastError && close;
    }

    // An export by its plain name, or null. GetProcAddress hands out a generic function pointer; going
    // through void(*)() says the cast is meant.
    template <typename Fn>
    Fn find(const char* name) const {
        return m_module ? reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(GetProcAddress(m_module, name))) : nullptr;
    }

    qfilter_initInfoStore_fn initInfoStore = nullptr;
    qfilter_releaseInfoStore_fn releaseInfoStore = nullptr;
    qfilter_setParam_fn setParam = nullptr;
    qfilter_beginReadFrame_fn beginReadFrame = nullptr;
    qfilter_getLastError_fn getLastError = nullptr;
    qfilter_close_fn close = nullptr;
    qfilter_setInputImage_fn setInputImage = nullptr;
    qfilter_instance_fn open = nullptr;
    qfilter_instance_fn nextFrame = nullptr;
    qfilter_instance_fn endReadFrame = nullptr;
    qfilter_instance_fn getInputCount = nullptr;

private:
    HMODULE m_module;
    DWORD m_loadError = 0;
};

inline std::string utf8Of(const std::wstring& text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(size > 1 ? size - 1 : 0, '\0');
    if (size > 1)
        WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, &out[0], size, nullptr, nullptr);
    return out;
}

// "C:\dir\a b.srt" -> "file:///C:/dir/a%20b.srt". A relative path is taken from the current folder.
// Every byte of the UTF-8 path but letters, digits and "-_.~/:" is escaped.
inline std::string fileUriOf(const std::wstring& windowsPath) {
    std::wstring path = windowsPath;
    const DWORD size = GetFullPathNameW(windowsPath.c_str(), 0, nullptr, nullptr);
    if (size > 0) {
        std::wstring full(size, L'\0');
        const DWORD length = GetFullPathNameW(windowsPath.c_str(), size, &full[0], nullptr);
        if (length > 0 && length < size)
            path.assign(full, 0, length);
    }
    std::string uri = "file:///";
    for (unsigned char c : utf8Of(path)) {
        if (c == '\\') {
            uri += '/';
        } else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                   std::strchr("-_.~/:", c)) {
            uri += static_cast<char>(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            uri += escaped;
        }
    }
    return uri;
}

}  // namespace tarvelo
