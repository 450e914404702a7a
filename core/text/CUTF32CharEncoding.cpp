#include "core/text/CUTF32CharEncoding.h"

#include <cstdint>
#include <cstring>

#include "core/text/CharEncodingRuns.h"

namespace kavu {

namespace {

unsigned unitAt(const unsigned char* data, int offset) {
    std::uint32_t u;
    std::memcpy(&u, data + offset, sizeof u);
    return u;
}

bool hasUnitAt(int length, int offset) {
    return offset >= 0 && length - offset >= 4;
}

}  // namespace

int CUTF32CharEncoding::getId() const {
    return ID_UTF32;
}

const char* CUTF32CharEncoding::getName() const {
    return "UTF-32";
}

int CUTF32CharEncoding::getMaxCharSize() const {
    return 4;
}

int CUTF32CharEncoding::encode(unsigned codePoint, unsigned char* buffer, int bufferLength, int offset) const {
    if (!hasUnitAt(bufferLength, offset)) return offset;
    const std::uint32_t u = codePoint;
    std::memcpy(buffer + offset, &u, sizeof u);
    return offset + 4;
}

int CUTF32CharEncoding::getEncodedSize(unsigned) const {
    return 4;
}

int CUTF32CharEncoding::getCharSize(const unsigned char*, int length, int offset) const {
    return hasUnitAt(length, offset) ? 4 : -1;
}

int CUTF32CharEncoding::countChars(const unsigned char*, int length, int offset) const {
    return offset < length ? (length - offset) / 4 : 0;
}

int CUTF32CharEncoding::getTerminatedLength(const void* data) const {
    const unsigned char* p = static_cast<const unsigned char*>(data);
    int units = 0;
    while (unitAt(p, 4 * units) != 0) ++units;
    return 4 * units;
}

int CUTF32CharEncoding::getCharOffset(const unsigned char*, int length, int n) const {
    if (n < 0 || length / 4 < n) return -1;
    return 4 * n;
}

int CUTF32CharEncoding::findNextValid(const unsigned char*, int length, int offset) const {
    return hasUnitAt(length, offset) ? offset : -1;
}

int CUTF32CharEncoding::decode(unsigned* codePoint, const unsigned char* data, int length, int offset) const {
    if (!hasUnitAt(length, offset)) return -1;
    *codePoint = unitAt(data, offset);
    return offset + 4;
}

int CUTF32CharEncoding::decodeNext(unsigned* codePoint, const unsigned char* data, int length, int offset) const {
    return decode(codePoint, data, length, offset);
}

bool CUTF32CharEncoding::canDecodeBackward() const {
    return true;
}

int CUTF32CharEncoding::findPreviousValid(const unsigned char*, int length, int offset) const {
    if (offset > length) offset = length;
    return offset >= 4 ? offset - 4 : -1;
}

int CUTF32CharEncoding::decodeBackward(unsigned* codePoint, const unsigned char* data, int length,
                                       int offset) const {
    if (offset > length) offset = length;
    if (offset < 4) return -1;
    *codePoint = unitAt(data, offset - 4);
    return offset - 4;
}

int CUTF32CharEncoding::decodePrevious(unsigned* codePoint, const unsigned char* data, int length,
                                       int offset) const {
    return decodeBackward(codePoint, data, length, offset);
}

int CUTF32CharEncoding::decodeRun(unsigned* codePoints, int max, int* count, const unsigned char* data, int length,
                                  int offset, int* offsets) const {
    return encodingruns::decodeRun(*this, codePoints, max, count, data, length, offset, offsets);
}

int CUTF32CharEncoding::decodeRunBackward(unsigned* codePoints, int max, int* count, const unsigned char* data,
                                          int length, int offset, int* offsets) const {
    return encodingruns::decodeRunBackward(*this, codePoints, max, count, data, length, offset, offsets);
}

}  // namespace kavu
