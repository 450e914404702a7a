// Helpers of the GDI drawing tests: GDI object counts that work on Windows and under Wine, metrics
// read straight from GDI, and pixel access to 32-bit DIB images.
#pragma once

#include <windows.h>

#include <cstdint>

#include "core/object/New.h"
#include "core/object/P.h"
#include "core/win32/TScopedGdiObject.h"
#include "gui/CRGBAImage.h"
#include "gui/CRGBAPixelFormat.h"
#include "gui/IRGBAImage.h"
#include "gui/win32/IWin32Font.h"

namespace kavu {
namespace test {

// The process's GDI object count where the system reports it; otherwise (Wine always reports 0) the
// number of GDI handles still free, found by making brushes until GDI refuses and deleting them
// again. Either number stays the same across code that leaks no GDI object.
inline long gdiObjectMeasure() {
    DWORD reported = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    if (reported != 0)
        return long(reported);
    const int kLimit = 200000;
    static HBRUSH brushes[kLimit];
    int count = 0;
    while (count < kLimit) {
        HBRUSH brush = CreateSolidBrush(RGB(count & 0xFF, 0, 0));
        if (!brush)
            break;
        brushes[count++] = brush;
    }
    for (int i = 0; i < count; ++i)
        DeleteObject(brushes[i]);
    return -long(count);
}

// What icons hold, where the system reports its USER object count; otherwise (Wine) the measure of
// GDI objects: Wine keeps an icon's bitmaps in the process's GDI table, while its USER handles are
// shared by every process of the prefix, so making them until none is left would fail other tests.
inline long iconObjectMeasure() {
    const DWORD reported = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
    return reported != 0 ? long(reported) : gdiObjectMeasure();
}

// Takes every GDI handle there is for its lifetime, so that the next GDI object cannot be made.
class CGdiExhaustion {
public:
    CGdiExhaustion() {
        while (m_count < kLimit) {
            HBRUSH brush = CreateSolidBrush(RGB(m_count & 0xFF, 1, 2));
            if (!brush)
                break;
            m_brushes[m_count++] = brush;
        }
    }
    ~CGdiExhaustion() {
        for (int i = 0; i < m_count; ++i)
            DeleteObject(m_brushes[i]);
    }
    CGdiExhaustion(const CGdiExhaustion&) = delete;
    CGdiExhaustion& operator=(const CGdiExhaustion&) = delete;

private:
    static const int kLimit = 200000;
    HBRUSH m_brushes[kLimit];
    int m_count = 0;
};

inline TEXTMETRICW metricsOfHandle(HFONT font) {
    HDC screen = GetWindowDC(nullptr);
    HGDIOBJ previous = SelectObject(screen, font);
    TEXTMETRICW metrics = {};
    GetTextMetricsW(screen, &metrics);
    SelectObject(screen, previous);
    ReleaseDC(nullptr, screen);
    return metrics;
}

// The four bytes of a pixel of a 32-bit DIB image: blue, green, red, alpha.
inline const uint8_t* pixelOf(gui::IRGBAImage* image, int x, int y) {
    return image->getFirstRow() + y * image->getStride() + x * 4;
}

inline uint32_t pixelValue(gui::IRGBAImage* image, int x, int y) {
    const uint8_t* p = pixelOf(image, x, y);
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Counts the pixels whose bytes differ from (b, g, r, a).
inline int countPixelsOtherThan(gui::IRGBAImage* image, uint32_t value) {
    int count = 0;
    CSize size = image->getSize();
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x)
            count += pixelValue(image, x, y) != value;
    return count;
}

// A 32-bit DIB-layout image of the given size, every pixel the value (blue in the low byte).
inline P<gui::CRGBAImage> makeDibImage(int width, int height, uint32_t value, bool opaque) {
    gui::CRGBAPixelFormat format = gui::CRGBAPixelFormat::dibLayout();
    P<gui::CRGBAImage> image = New<gui::CRGBAImage>(nullptr, CSize(width, height), &format, 0, false);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = image->getFirstRow() + y * image->getStride();
        for (int x = 0; x < width; ++x) {
            row[4 * x] = uint8_t(value);
            row[4 * x + 1] = uint8_t(value >> 8);
            row[4 * x + 2] = uint8_t(value >> 16);
            row[4 * x + 3] = uint8_t(value >> 24);
        }
    }
    image->setOpaque(opaque);
    return image;
}

inline void setPixelValue(gui::IRGBAImage* image, int x, int y, uint32_t value) {
    uint8_t* p = image->getFirstRow() + y * image->getStride() + x * 4;
    p[0] = uint8_t(value);
    p[1] = uint8_t(value >> 8);
    p[2] = uint8_t(value >> 16);
    p[3] = uint8_t(value >> 24);
}

// The header of a DIB of 32-bit pixels, its first row at the top.
inline BITMAPINFO topDownDibInfo(int width, int height) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

// A colour icon of 32-bit pixels, every one the value (blue in the low byte), with an opaque mask.
inline HICON makeColourIcon(int width, int height, uint32_t value) {
    const BITMAPINFO info = topDownDibInfo(width, height);
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    const win32::TScopedGdiObject<HBITMAP> colour(CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    ReleaseDC(nullptr, screen);
    for (int i = 0; i < width * height; ++i)
        static_cast<uint32_t*>(bits)[i] = value;
    const win32::TScopedGdiObject<HBITMAP> mask(CreateBitmap(width, height, 1, 1, nullptr));
    ICONINFO icon = {};
    icon.fIcon = TRUE;
    icon.hbmMask = mask.get();
    icon.hbmColor = colour.get();
    return CreateIconIndirect(&icon);
}

// A monochrome icon: its one mask bitmap holds the AND mask above the XOR mask.
inline HICON makeMonochromeIcon(int width, int height) {
    const win32::TScopedGdiObject<HBITMAP> mask(CreateBitmap(width, height * 2, 1, 1, nullptr));
    ICONINFO icon = {};
    icon.fIcon = TRUE;
    icon.hbmMask = mask.get();
    return CreateIconIndirect(&icon);
}

// Whether the handle is an icon that still exists; the bitmaps GetIconInfo hands out go again.
inline bool isLiveIcon(HICON handle) {
    ICONINFO info = {};
    if (!GetIconInfo(handle, &info))
        return false;
    const win32::TScopedGdiObject<HBITMAP> colour(info.hbmColor);
    const win32::TScopedGdiObject<HBITMAP> mask(info.hbmMask);
    return true;
}

}  // namespace test
}  // namespace kavu
