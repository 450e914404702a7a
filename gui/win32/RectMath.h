// Rectangle arithmetic of the drawing contexts, done in 64 bits and saturated to 32, so that callers'
// coordinates near the limits of int give clipped, never wrapped, rectangles.
#pragma once

#include <windows.h>

#include <cstdint>

#include "core/values/CRect.h"

namespace kavu {
namespace gui {
namespace win32 {

inline int32_t saturate(int64_t value) {
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return int32_t(value);
}

inline CRect moved(const CRect& rect, int64_t dx, int64_t dy) {
    return CRect(saturate(rect.x + dx), saturate(rect.y + dy), rect.width, rect.height);
}

// The rectangle grown by dx on the left and right and by dy on the top and bottom.
inline CRect inflated(const CRect& rect, int64_t dx, int64_t dy) {
    return CRect(saturate(rect.x - dx), saturate(rect.y - dy), saturate(rect.width + 2 * dx),
                 saturate(rect.height + 2 * dy));
}

inline bool isEmpty(const CRect& rect) {
    return rect.width < 1 || rect.height < 1;
}

// The device coordinates GDI takes: Windows keeps them within 27 bits, and Wine's gdi32 fails on
// values far past that. Drawing coordinates are clamped to it before they reach GDI.
const int32_t kGdiCoordinateLimit = (1 << 27) - 1;

inline int32_t clamped(int64_t value, int64_t low, int64_t high) {
    return int32_t(value < low ? low : value > high ? high : value);
}

// The rectangle as GDI takes it, by its edges; an end past the range of int stays at the limit.
inline RECT toRECT(const CRect& rect) {
    RECT edges = {rect.x, rect.y, saturate(int64_t(rect.x) + rect.width), saturate(int64_t(rect.y) + rect.height)};
    return edges;
}

}  // namespace win32
}  // namespace gui
}  // namespace kavu
