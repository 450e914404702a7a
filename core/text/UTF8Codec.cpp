/*
 * Converts between code points and UTF-8 bytes, keeping no state between calls. utf8Encode takes
 * its length from utf8EncodedSize, while utf8Decode takes the expected length from the lead byte
 * through utf8SequenceLength and then checks the remaining bytes and the resulting value.
 */
#include "core/text/UTF8Codec.h"

namespace kavu {

int utf8EncodedSize(unsigned codePoint) {
    if (codePoint < 0x80)
        return 1;
    if (codePoint < 0x800)
        return 2;
    if (codePoint < 0x10000)
        return 3;
    if (codePoint <= 0x10FFFF)
        return 4;
    return 0;
}

int utf8SequenceLength(unsigned char lead) {
    if (lead < 0x80)
        return 1;
    if (lead < 0xC0)
        return -1;
    // 0xC0 and 0xC1 count as leads here although they can only start overlong forms; utf8Decode
    // rejects those by value.
    if (lead < 0xE0)
        return 2;
    if (lead < 0xF0)
        return 3;
    if (lead < 0xF8)
        return 4;
    return -1;
}

int utf8Encode(unsigned codePoint, unsigned char* buffer, int bufferLength, int offset) {
    const int size = utf8EncodedSize(codePoint);
    // Subtracting from bufferLength, once offset is known not to be negative, avoids the overflow
    // that offset + size could have.
    if (size == 0 || offset < 0 || size > bufferLength - offset)
        return offset;
    unsigned char* p = buffer + offset;
    switch (size) {
    case 1: p[0] = static_cast<unsigned char>(codePoint); break;
    case 2:
        p[0] = static_cast<unsigned char>(0xC0 | (codePoint >> 6));
        p[1] = static_cast<unsigned char>(0x80 | (codePoint & 0x3F));
        break;
    // U+20AC gives E2 82 AC: the top four bits are 2, the middle six 0x02 and the last six 0x2C.
    case 3:
        p[0] = static_cast<unsigned char>(0xE0 | (codePoint >> 12));
        p[1] = static_cast<unsigned char>(0x80 | ((codePoint >> 6) & 0x3F));
        p[2] = static_cast<unsigned char>(0x80 | (codePoint & 0x3F));
        break;
    default:
        p[0] = static_cast<unsigned char>(0xF0 | (codePoint >> 18));
        p[1] = static_cast<unsigned char>(0x80 | ((codePoint >> 12) & 0x3F));
        p[2] = static_cast<unsigned char>(0x80 | ((codePoint >> 6) & 0x3F));
        p[3] = static_cast<unsigned char>(0x80 | (codePoint & 0x3F));
        break;
    }
    return offset + size;
}

int utf8Decode(unsigned* codePoint, const unsigned char* data, int length, int offset) {
    if (offset < 0 || offset >= length)
        return -1;
    const unsigned char lead = data[offset];
    const int size = utf8SequenceLength(lead);
    if (size < 0 || size > length - offset)
        return -1;
    if (size == 1) {
        *codePoint = lead;
        return offset + 1;
    }
    // The lead's payload: 5, 4 or 3 bits for sequences of 2, 3 or 4 bytes.
    unsigned value = lead & (0x7Fu >> size);
    for (int i = 1; i < size; ++i) {
        const unsigned char c = data[offset + i];
        if ((c & 0xC0) != 0x80)
            return -1;
        value = (value << 6) | (c & 0x3F);
    }
    // Indexed by sequence length. C0 AF decodes to 0x2F, below the 0x80 that two bytes must reach,
    // so it is refused as overlong.
    static const unsigned kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < kSmallest[size] || value > 0x10FFFF)
        return -1;
    *codePoint = value;
    return offset + size;
}

}  // namespace kavu
