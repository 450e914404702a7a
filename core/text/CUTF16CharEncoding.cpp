#include "core/text/CUTF16CharEncoding.h"

#include <cstdint>
#include <cstring>

#include "core/text/CharEncodingRuns.h"

namespace kavu {

namespace {

// Units are read bytewise: a slice of a byte string need not be aligned.
unsigned unitAt(const unsigned char* data, int offset) {
    std::uint16_t u;
    std::memcpy(&u, data + offset, sizeof u);
    return u;
}

bool isHigh(unsigned u) {
    return u >= 0xD800 && u <= 0xDBFF;
}

bool isLow(unsigned u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}

bool isSurrogate(unsigned u) {
    return u >= 0xD800 && u <= 0xDFFF;
}

unsigned combine(unsigned high, unsigned low) {
    return (((high & 0x3FF) + 0x40) << 10) | (low & 0x3FF);
}

// decode without the virtual call.
int decodeAt(unsigned* codePoint, const unsigned char* data, int length, int offset) {
    if (offset < 0 || length - offset < 2) return -1;
    const unsigned u = unitAt(data, offset);
    if (!isSurrogate(u)) {
        *codePoint = u;
        return offset + 2;
    }
    if (isHigh(u) && length - offset >= 4) {
        const unsigned low = unitAt(data, offset + 2);
        if (isLow(low)) {
            *codePoint = combine(u, low);
            return offset + 4;
        }
    }
    return -1;
}

}  // namespace

int CUTF16CharEncoding::getId() const {
    return ID_UTF16;
}

const char* CUTF16CharEncoding::getName() const {
    return "UTF-16";
}

int CUTF16CharEncoding::getMaxCharSize() const {
    return 4;
}

int CUTF16CharEncoding::encode(unsigned codePoint, unsigned char* buffer, int bufferLength, int offset) const {
    const int size = getEncodedSize(codePoint);
    if (size == 0 || offset < 0 || size > bufferLength - offset) return offset;
    std::uint16_t units[2];
    if (size == 2) {
        units[0] = static_cast<std::uint16_t>(codePoint);
    } else {
        units[0] = static_cast<std::uint16_t>(0xD800 + ((codePoint - 0x10000) >> 10));
        units[1] = static_cast<std::uint16_t>(0xDC00 + (codePoint & 0x3FF));
    }
    std::memcpy(buffer + offset, units, size);
    return offset + size;
}

int CUTF16CharEncoding::getEncodedSize(unsigned codePoint) const {
    if (codePoint <= 0xFFFF) return isSurrogate(codePoint) ? 0 : 2;
    return codePoint <= 0x10FFFF ? 4 : 0;
}

int CUTF16CharEncoding::getCharSize(const unsigned char* data, int length, int offset) const {
    unsigned cp;
    const int r = decodeAt(&cp, data, length, offset);
    return r == -1 ? -1 : r - offset;
}

int CUTF16CharEncoding::countChars(const unsigned char* data, int length, int offset) const {
    int count = 0;
    while (offset < length) {
        int size = getCharSize(data, length, offset);
        if (size == -1) {
            offset = findNextValid(data, length, offset);
            if (offset == -1) break;
            size = getCharSize(data, length, offset);
        }
        offset += size;
        ++count;
    }
    return count;
}

int CUTF16CharEncoding::getTerminatedLength(const void* data) const {
    const unsigned char* p = static_cast<const unsigned char*>(data);
    int units = 0;
    while (unitAt(p, 2 * units) != 0) ++units;
    return 2 * units;
}

int CUTF16CharEncoding::getCharOffset(const unsigned char* data, int length, int n) const {
    if (n < 0) return -1;
    int i = 0;
    unsigned cp;
    for (int k = 0; k < n; ++k) {
        int r;
        while ((r = decodeAt(&cp, data, length, i)) == -1) {
            i += 2;
            if (i >= length) return -1;
        }
        i = r;
    }
    return i;
}

int CUTF16CharEncoding::findNextValid(const unsigned char* data, int length, int offset) const {
    unsigned cp;
    for (int i = offset < 0 ? 0 : offset; i < length; i += 2) {
        if (decodeAt(&cp, data, length, i) != -1) return i;
    }
    return -1;
}

int CUTF16CharEncoding::decode(unsigned* codePoint, const unsigned char* data, int length, int offset) const {
    return decodeAt(codePoint, data, length, offset);
}

int CUTF16CharEncoding::decodeNext(unsigned* codePoint, const unsigned char* data, int length, int offset) const {
    for (int i = offset < 0 ? 0 : offset; i < length; i += 2) {
        const int r = decodeAt(codePoint, data, length, i);
        if (r != -1) return r;
    }
    return -1;
}

bool CUTF16CharEncoding::canDecodeBackward() const {
    return true;
}

int CUTF16CharEncoding::findPreviousValid(const unsigned char* data, int length, int offset) const {
    if (offset > length) offset = length;
    for (int i = offset - 2; i >= 0; i -= 2) {
        const unsigned u = unitAt(data, i);
        if (!isSurrogate(u)) return i;
        if (isLow(u) && i >= 2 && isHigh(unitAt(data, i - 2))) return i - 2;
    }
    return -1;
}

int CUTF16CharEncoding::decodeBackward(unsigned* codePoint, const unsigned char* data, int length,
                                       int offset) const {
    if (offset > length) offset = length;
    if (offset < 2) return -1;
    const unsigned u = unitAt(data, offset - 2);
    if (!isSurrogate(u)) {
        *codePoint = u;
        return offset - 2;
    }
    if (isLow(u) && offset >= 4) {
        const unsigned high = unitAt(data, offset - 4);
        if (isHigh(high)) {
            *codePoint = combine(high, u);
            return offset - 4;
        }
    }
    return -1;
}

int CUTF16CharEncoding::decodePrevious(unsigned* codePoint, const unsigned char* data, int length,
                                       int offset) const {
    if (offset > length) offset = length;
    for (int i = offset - 2; i >= 0; i -= 2) {
        const unsigned u = unitAt(data, i);
        if (!isSurrogate(u)) {
            *codePoint = u;
            return i;
        }
        // A low surrogate is passed over: its high half, one unit further back, yields the pair.
        if (isHigh(u) && i + 4 <= length) {
            const unsigned low = unitAt(data, i + 2);
            if (isLow(low)) {
                *codePoint = combine(u, low);
                return i;
            }
        }
    }
    return -1;
}

int CUTF16CharEncoding::decodeRun(unsigned* codePoints, int max, int* count, const unsigned char* data, int length,
                                  int offset, int* offsets) const {
    return encodingruns::decodeRun(*this, codePoints, max, count, data, length, offset, offsets);
}

int CUTF16CharEncoding::decodeRunBackward(unsigned* codePoints, int max, int* count, const unsigned char* data,
                                          int length, int offset, int* offsets) const {
    return encodingruns::decodeRunBackward(*this, codePoints, max, count, data, length, offset, offsets);
}

}  // namespace kavu
