// A device context borrowed from a window or the screen (GetDC, GetWindowDC), given back with ReleaseDC
// to the window it came from, which the traits carry.
#pragma once

#include <windows.h>

#include "core/win32/TScopedResource.h"

namespace kavu {
namespace win32 {

class CScopedWindowDCTraits {
public:
    using Type = HDC;

    // The window the DC came from; null means the screen.
    CScopedWindowDCTraits(HWND window = nullptr) noexcept : m_window(window) {}

    static Type none() noexcept { return nullptr; }
    static bool isValid(Type value) noexcept { return value != nullptr; }
    void free(Type value) const noexcept { ReleaseDC(m_window, value); }
    HWND window() const noexcept { return m_window; }

private:
    HWND m_window;
};

// Takes a DC that GetDC(window) or GetWindowDC(window) returned: CScopedWindowDC(dc, window).
using CScopedWindowDC = TScopedResource<CScopedWindowDCTraits>;

// GetDC of the window (null: the screen); holds nothing when that fails.
inline CScopedWindowDC clientAreaDC(HWND window) noexcept {
    return CScopedWindowDC(GetDC(window), window);
}
// GetWindowDC of the window (null: the screen); holds nothing when that fails.
inline CScopedWindowDC wholeWindowDC(HWND window) noexcept {
    return CScopedWindowDC(GetWindowDC(window), window);
}

}  // namespace win32
}  // namespace kavu
