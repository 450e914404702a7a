// A device context borrowed from a window or the screen (GetDC, GetWindowDC), given back with ReleaseDC
// to the window it came from.
#pragma once

#include <windows.h>

namespace kavu {
namespace win32 {

class CScopedWindowDC {
public:
    CScopedWindowDC() noexcept : m_window(nullptr), m_dc(nullptr) {}
    // Takes a DC that GetDC(window) or GetWindowDC(window) returned; a null window means the screen.
    CScopedWindowDC(HWND window, HDC dc) noexcept : m_window(window), m_dc(dc) {}
    CScopedWindowDC(CScopedWindowDC&& other) noexcept : m_window(other.m_window), m_dc(other.m_dc) {
        other.m_dc = nullptr;
    }
    CScopedWindowDC& operator=(CScopedWindowDC&& other) noexcept {
        if (this != &other) {
            reset();
            m_window = other.m_window;
            m_dc = other.m_dc;
            other.m_dc = nullptr;
        }
        return *this;
    }
    CScopedWindowDC(const CScopedWindowDC&) = delete;
    CScopedWindowDC& operator=(const CScopedWindowDC&) = delete;
    ~CScopedWindowDC() { reset(); }

    // GetDC of the window (null: the screen); holds nothing when that fails.
    static CScopedWindowDC ofClientArea(HWND window) noexcept { return CScopedWindowDC(window, GetDC(window)); }
    static CScopedWindowDC ofWindow(HWND window) noexcept { return CScopedWindowDC(window, GetWindowDC(window)); }

    HDC get() const noexcept { return m_dc; }
    bool isValid() const noexcept { return m_dc != nullptr; }
    explicit operator bool() const noexcept { return isValid(); }

    void reset() noexcept {
        if (m_dc)
            ReleaseDC(m_window, m_dc);
        m_dc = nullptr;
    }

private:
    HWND m_window;
    HDC m_dc;
};

}  // namespace win32
}  // namespace kavu
