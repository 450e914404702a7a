// A point of two signed 32-bit coordinates. Drawing code passes positions and offsets with it.
#pragma once

#include <cstdint>

namespace kavu {

struct CPoint {
    int32_t x = 0;
    int32_t y = 0;

    CPoint() = default;
    CPoint(int32_t x, int32_t y) : x(x), y(y) {}

    bool operator==(const CPoint& other) const { return x == other.x && y == other.y; }
    bool operator!=(const CPoint& other) const { return !(*this == other); }
};

}  // namespace kavu
