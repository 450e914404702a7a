// A rectangle given by its top-left corner and its extent, all signed 32-bit. The drawing code clips
// with it and keeps its clip stacks as arrays of it.
#pragma once

#include <cstdint>

namespace kavu {

struct CRect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;

    CRect() = default;
    CRect(int32_t x, int32_t y, int32_t width, int32_t height) : x(x), y(y), width(width), height(height) {}

    // The overlap of both rectangles; all four fields are 0 when they do not overlap (touching edges
    // do not overlap).
    CRect intersect(const CRect& other) const;

    bool operator==(const CRect& other) const {
        return x == other.x && y == other.y && width == other.width && height == other.height;
    }
    bool operator!=(const CRect& other) const { return !(*this == other); }
};

}  // namespace kavu
