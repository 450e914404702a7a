// A device-information set of SetupDiGetClassDevsW, destroyed with SetupDiDestroyDeviceInfoList. setupapi
// is loaded at run time, so the set is held together with the destroy function looked up there.
#pragma once

#include <windows.h>

namespace kavu {
namespace win32 {

class CScopedDevInfoList {
public:
    using Handle = void*;  // HDEVINFO
    using DestroyFunction = BOOL(WINAPI*)(Handle);

    CScopedDevInfoList() noexcept : m_set(INVALID_HANDLE_VALUE), m_destroy(nullptr) {}
    // INVALID_HANDLE_VALUE, as SetupDiGetClassDevsW fails, holds nothing.
    CScopedDevInfoList(Handle set, DestroyFunction destroy) noexcept : m_set(set), m_destroy(destroy) {}
    CScopedDevInfoList(CScopedDevInfoList&& other) noexcept : m_set(other.m_set), m_destroy(other.m_destroy) {
        other.m_set = INVALID_HANDLE_VALUE;
    }
    CScopedDevInfoList& operator=(CScopedDevInfoList&& other) noexcept {
        if (this != &other) {
            reset();
            m_set = other.m_set;
            m_destroy = other.m_destroy;
            other.m_set = INVALID_HANDLE_VALUE;
        }
        return *this;
    }
    CScopedDevInfoList(const CScopedDevInfoList&) = delete;
    CScopedDevInfoList& operator=(const CScopedDevInfoList&) = delete;
    ~CScopedDevInfoList() { reset(); }

    Handle get() const noexcept { return m_set; }
    bool isValid() const noexcept { return m_set != INVALID_HANDLE_VALUE && m_set != nullptr; }
    explicit operator bool() const noexcept { return isValid(); }

    void reset() noexcept {
        if (isValid() && m_destroy)
            m_destroy(m_set);
        m_set = INVALID_HANDLE_VALUE;
    }

    Handle detach() noexcept {
        Handle set = m_set;
        m_set = INVALID_HANDLE_VALUE;
        return set;
    }

private:
    Handle m_set;
    DestroyFunction m_destroy;
};

}  // namespace win32
}  // namespace kavu
