// Reading and writing packed pixels of 1 to 4 bytes, least significant byte first. Images, converters
// and the blending routines share these so every loop agrees on the byte order.
#pragma once

#include <cstdint>
#include <cstring>

namespace kavu {
namespace gui {

template <int Bytes>
inline uint32_t readPixel(const uint8_t* p) {
    if (Bytes == 4) {
        uint32_t value;
        std::memcpy(&value, p, 4);
        return value;
    }
    if (Bytes == 3)
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
    if (Bytes == 2) {
        uint16_t value;
        std::memcpy(&value, p, 2);
        return value;
    }
    return p[0];
}

template <int Bytes>
inline void writePixel(uint8_t* p, uint32_t value) {
    if (Bytes == 4) {
        std::memcpy(p, &value, 4);
    } else if (Bytes == 3) {
        p[0] = uint8_t(value);
        p[1] = uint8_t(value >> 8);
        p[2] = uint8_t(value >> 16);
    } else if (Bytes == 2) {
        uint16_t low = uint16_t(value);
        std::memcpy(p, &low, 2);
    } else {
        p[0] = uint8_t(value);
    }
}

// The low bytes of value into a pixel of any size; bytes past the fourth are 0.
inline void writePixelBytes(uint8_t* p, int bytes, uint32_t value) {
    for (int i = 0; i < bytes; ++i)
        p[i] = i < 4 ? uint8_t(value >> (8 * i)) : 0;
}

// Factors outside [0, 1] (and NaN) would index past tables or spill into other channels.
inline double clampUnit(double factor) {
    if (!(factor > 0.0))
        return 0.0;
    return factor > 1.0 ? 1.0 : factor;
}

}  // namespace gui
}  // namespace kavu
