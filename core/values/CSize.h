// A size of two signed 32-bit extents. Images, text extents and icons report their dimensions with it.
#pragma once

#include <cstdint>

namespace kavu {

struct CSize {
    int32_t width = 0;
    int32_t height = 0;

    CSize() = default;
    CSize(int32_t width, int32_t height) : width(width), height(height) {}

    bool operator==(const CSize& other) const { return width == other.width && height == other.height; }
    bool operator!=(const CSize& other) const { return !(*this == other); }
};

}  // namespace kavu
