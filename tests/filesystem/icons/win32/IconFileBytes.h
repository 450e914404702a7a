// The bytes of an icon file for the icon loading tests: one 16 x 16 image of 32-bit pixels.
#pragma once

#include <cstdint>
#include <vector>

namespace kavu {
namespace test {

// Every pixel is the value (blue in the low byte); the AND mask is all 0.
inline std::vector<uint8_t> iconFileBytes(uint32_t value) {
    std::vector<uint8_t> bytes;
    auto put16 = [&](uint16_t v) {
        bytes.push_back(uint8_t(v));
        bytes.push_back(uint8_t(v >> 8));
    };
    auto put32 = [&](uint32_t v) {
        put16(uint16_t(v));
        put16(uint16_t(v >> 16));
    };
    const uint32_t pixelBytes = 16 * 16 * 4 + 16 * 4;
    // The directory: reserved, type 1 (icon), one entry.
    put16(0);
    put16(1);
    put16(1);
    // The entry: 16 x 16, no palette, 1 plane, 32 bits, the image's size and offset.
    bytes.push_back(16);
    bytes.push_back(16);
    bytes.push_back(0);
    bytes.push_back(0);
    put16(1);
    put16(32);
    put32(40 + pixelBytes);
    put32(22);
    // The image: a BITMAPINFOHEADER twice as high as the icon (XOR pixels, then the AND mask).
    put32(40);
    put32(16);
    put32(32);
    put16(1);
    put16(32);
    put32(0);
    put32(pixelBytes);
    put32(0);
    put32(0);
    put32(0);
    put32(0);
    for (int i = 0; i < 16 * 16; ++i)
        put32(value);
    for (int i = 0; i < 16 * 4; ++i)
        bytes.push_back(0);
    return bytes;
}

}  // namespace test
}  // namespace kavu
