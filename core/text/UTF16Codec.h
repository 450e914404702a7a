// The UTF-16 units and surrogate pairs of raw bytes in host order, as inline functions:
// kavu::CUTF16CharEncoding is built on them, and its forward operations inline the decoder.
#pragma once

#include <cstdint>
#include <cstring>

namespace kavu {

// The unit at offset, read bytewise: a slice of a byte string need not be aligned.
inline unsigned utf16UnitAt(const unsigned char* data, int offset) {
    std::uint16_t unit;
    std::memcpy(&unit, data + offset, sizeof unit);
    return unit;
}

inline bool isHighSurrogate(unsigned unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

inline bool isLowSurrogate(unsigned unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

inline bool isSurrogate(unsigned unit) {
    return unit >= 0xD800 && unit <= 0xDFFF;
}

inline unsigned combineSurrogates(unsigned high, unsigned low) {
    return (((high & 0x3FF) + 0x40) << 10) | (low & 0x3FF);
}

// The bytes a code point takes in UTF-16: 2 or 4, and 0 for a surrogate code point or one above
// U+10FFFF, which UTF-16 cannot hold.
inline int utf16EncodedSize(unsigned codePoint) {
    if (codePoint <= 0xFFFF)
        return isSurrogate(codePoint) ? 0 : 2;
    return codePoint <= 0x10FFFF ? 4 : 0;
}

// Writes the code point's utf16EncodedSize bytes (a unit or a surrogate pair) at out.
inline void utf16Write(unsigned codePoint, unsigned char* out) {
    std::uint16_t units[2];
    if (codePoint <= 0xFFFF) {
        units[0] = static_cast<std::uint16_t>(codePoint);
        std::memcpy(out, units, 2);
        return;
    }
    units[0] = static_cast<std::uint16_t>(0xD800 + ((codePoint - 0x10000) >> 10));
    units[1] = static_cast<std::uint16_t>(0xDC00 + (codePoint & 0x3FF));
    std::memcpy(out, units, 4);
}

// Decodes the unit or surrogate pair at offset, storing its code point; returns the offset behind
// it, or -1 for a lone surrogate or a unit that does not end before length.
inline int utf16Decode(unsigned* codePoint, const unsigned char* data, int length, int offset) {
    if (offset < 0 || length - offset < 2)
        return -1;
    const unsigned unit = utf16UnitAt(data, offset);
    if (!isSurrogate(unit)) {
        *codePoint = unit;
        return offset + 2;
    }
    if (isHighSurrogate(unit) && length - offset >= 4) {
        const unsigned low = utf16UnitAt(data, offset + 2);
        if (isLowSurrogate(low)) {
            *codePoint = combineSurrogates(unit, low);
            return offset + 4;
        }
    }
    return -1;
}

}  // namespace kavu
