#include "core/text/CUTF8CharEncoding.h"

#include <cstring>

#include "core/text/CharEncodingRuns.h"
#include "core/text/UTF8Codec.h"

namespace kavu {

namespace {

bool isContinuation(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

}  // namespace

int CUTF8CharEncoding::getId() const {
    return ID_UTF8;
}

const char* CUTF8CharEncoding::getName() const {
    return "UTF-8";
}

int CUTF8CharEncoding::getMaxCharSize() const {
    return 4;
}

int CUTF8CharEncoding::encode(unsigned codePoint, unsigned char* buffer, int bufferLength, int offset) const {
    return utf8Encode(codePoint, buffer, bufferLength, offset);
}

int CUTF8CharEncoding::getEncodedSize(unsigned codePoint) const {
    return utf8EncodedSize(codePoint);
}

int CUTF8CharEncoding::getCharSize(const unsigned char* data, int length, int offset) const {
    unsigned cp;
    const int r = utf8Decode(&cp, data, length, offset);
    return r == -1 ? -1 : r - offset;
}

int CUTF8CharEncoding::countChars(const unsigned char* data, int length, int offset) const {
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

int CUTF8CharEncoding::getTerminatedLength(const void* data) const {
    return static_cast<int>(std::strlen(static_cast<const char*>(data)));
}

int CUTF8CharEncoding::getCharOffset(const unsigned char* data, int length, int n) const {
    if (n < 0) return -1;
    int i = 0;
    unsigned cp;
    for (int k = 0; k < n; ++k) {
        int r;
        while ((r = utf8Decode(&cp, data, length, i)) == -1) {
            if (++i >= length) return -1;
        }
        i = r;
    }
    return i;
}

int CUTF8CharEncoding::findNextValid(const unsigned char* data, int length, int offset) const {
    unsigned cp;
    for (int i = offset < 0 ? 0 : offset; i < length; ++i) {
        if (utf8Decode(&cp, data, length, i) != -1) return i;
    }
    return -1;
}

int CUTF8CharEncoding::decode(unsigned* codePoint, const unsigned char* data, int length, int offset) const {
    return utf8Decode(codePoint, data, length, offset);
}

int CUTF8CharEncoding::decodeNext(unsigned* codePoint, const unsigned char* data, int length, int offset) const {
    for (int i = offset < 0 ? 0 : offset; i < length; ++i) {
        const int r = utf8Decode(codePoint, data, length, i);
        if (r != -1) return r;
    }
    return -1;
}

bool CUTF8CharEncoding::canDecodeBackward() const {
    return true;
}

int CUTF8CharEncoding::findPreviousValid(const unsigned char* data, int length, int offset) const {
    if (offset > length) offset = length;
    unsigned cp;
    for (int i = offset - 1; i >= 0; --i) {
        const unsigned char b = data[i];
        if (b < 0x80) return i;
        // A lead byte counts only when its whole sequence lies before offset.
        if (b >= 0xC0 && utf8Decode(&cp, data, offset, i) != -1) return i;
    }
    return -1;
}

int CUTF8CharEncoding::decodeBackward(unsigned* codePoint, const unsigned char* data, int length,
                                      int offset) const {
    if (offset > length) offset = length;
    int i = offset - 1;
    // No sequence is longer than four bytes, so the scan stops after three continuation bytes.
    while (i >= 0 && offset - i < 4 && isContinuation(data[i])) --i;
    if (i < 0) return -1;
    unsigned cp;
    if (utf8Decode(&cp, data, offset, i) != offset) return -1;
    *codePoint = cp;
    return i;
}

int CUTF8CharEncoding::decodePrevious(unsigned* codePoint, const unsigned char* data, int length,
                                      int offset) const {
    if (offset > length) offset = length;
    for (int i = offset - 1; i >= 0; --i) {
        const unsigned char b = data[i];
        if (b < 0x80) {
            *codePoint = b;
            return i;
        }
        if (b >= 0xC0 && utf8Decode(codePoint, data, offset, i) != -1) return i;
    }
    return -1;
}

int CUTF8CharEncoding::decodeRun(unsigned* codePoints, int max, int* count, const unsigned char* data, int length,
                                 int offset, int* offsets) const {
    return encodingruns::decodeRun(*this, codePoints, max, count, data, length, offset, offsets);
}

int CUTF8CharEncoding::decodeRunBackward(unsigned* codePoints, int max, int* count, const unsigned char* data,
                                         int length, int offset, int* offsets) const {
    return encodingruns::decodeRunBackward(*this, codePoints, max, count, data, length, offset, offsets);
}

}  // namespace kavu
