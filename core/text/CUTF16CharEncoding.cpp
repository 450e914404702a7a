/*
 * Handles the parts of UTF-16 that depend on surrogates: sizing and writing one character, and
 * three ways of stepping back from a byte offset. The backward methods clamp offset to length and
 * then read 16-bit units at offset - 2, offset - 4 and so on, so offset must be a whole number of
 * units from the start of a character. No state is kept between calls, and -1 reports that nothing
 * was found.
 */
#include "core/text/CUTF16CharEncoding.h"

#include <cstdint>
#include <cstring>

namespace kavu {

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
    const int size = utf16EncodedSize(codePoint);
    // Comparing with the remaining room avoids a sum that could overflow for a large offset. A
    // pair of 4 bytes at offset 8 of a 10-byte buffer fails, since 4 > 2.
    if (size == 0 || offset < 0 || size > bufferLength - offset)
        return offset;
    utf16Write(codePoint, buffer + offset);
    return offset + size;
}

int CUTF16CharEncoding::getEncodedSize(unsigned codePoint) const {
    return utf16EncodedSize(codePoint);
}

int CUTF16CharEncoding::findPreviousValid(const unsigned char* data, int length, int offset) const {
    if (offset > length)
        offset = length;
    for (int i = offset - 2; i >= 0; i -= 2) {
        const unsigned u = utf16UnitAt(data, i);
        if (!isSurrogate(u))
            return i;
        // A low surrogate counts only with a high one directly before it; an unpaired surrogate is
        // stepped over.
        if (isLowSurrogate(u) && i >= 2 && isHighSurrogate(utf16UnitAt(data, i - 2)))
            return i - 2;
    }
    return -1;
}

int CUTF16CharEncoding::decodeBackward(unsigned* codePoint, const unsigned char* data, int length, int offset) const {
    if (offset > length)
        offset = length;
    if (offset < 2)
        return -1;
    // Only the character touching offset is considered. For U+1F600, stored as units D83D DE00,
    // offset 4 reads DE00, then D83D, and returns 0.
    const unsigned u = utf16UnitAt(data, offset - 2);
    if (!isSurrogate(u)) {
        *codePoint = u;
        return offset - 2;
    }
    if (isLowSurrogate(u) && offset >= 4) {
        const unsigned high = utf16UnitAt(data, offset - 4);
        if (isHighSurrogate(high)) {
            *codePoint = combineSurrogates(high, u);
            return offset - 4;
        }
    }
    return -1;
}

int CUTF16CharEncoding::decodePrevious(unsigned* codePoint, const unsigned char* data, int length, int offset) const {
    if (offset > length)
        offset = length;
    for (int i = offset - 2; i >= 0; i -= 2) {
        const unsigned u = utf16UnitAt(data, i);
        if (!isSurrogate(u)) {
            *codePoint = u;
            return i;
        }
        // A low surrogate is passed over: its high half, one unit further back, yields the pair.
        if (isHighSurrogate(u) && i + 4 <= length) {
            const unsigned low = utf16UnitAt(data, i + 2);
            if (isLowSurrogate(low)) {
                *codePoint = combineSurrogates(u, low);
                return i;
            }
        }
    }
    return -1;
}

}  // namespace kavu
