#include "core/text/CLatin1CharEncoding.h"

#include <cstring>

#include "core/text/CharEncodingRuns.h"

namespace kavu {

namespace {

bool hasByteAt(int length, int offset) {
    return offset >= 0 && offset < length;
}

}  // namespace

int CLatin1CharEncoding::getId() const {
    return ID_LATIN1;
}

const char* CLatin1CharEncoding::getName() const {
    return "Latin-1";
}

int CLatin1CharEncoding::getMaxCharSize() const {
    return 1;
}

int CLatin1CharEncoding::encode(unsigned codePoint, unsigned char* buffer, int bufferLength, int offset) const {
    if (!hasByteAt(bufferLength, offset)) return offset;
    buffer[offset] = static_cast<unsigned char>(codePoint < 0x100 ? codePoint : '?');
    return offset + 1;
}

// Every code point takes one byte (the ones beyond Latin-1 as "?"), so conversion drops nothing.
int CLatin1CharEncoding::getEncodedSize(unsigned) const {
    return 1;
}

int CLatin1CharEncoding::getCharSize(const unsigned char*, int length, int offset) const {
    return hasByteAt(length, offset) ? 1 : -1;
}

int CLatin1CharEncoding::countChars(const unsigned char*, int length, int offset) const {
    return offset < length ? length - offset : 0;
}

int CLatin1CharEncoding::getTerminatedLength(const void* data) const {
    return static_cast<int>(std::strlen(static_cast<const char*>(data)));
}

int CLatin1CharEncoding::getCharOffset(const unsigned char*, int length, int n) const {
    return n < 0 || length < n ? -1 : n;
}

int CLatin1CharEncoding::findNextValid(const unsigned char*, int length, int offset) const {
    return hasByteAt(length, offset) ? offset : -1;
}

int CLatin1CharEncoding::decode(unsigned* codePoint, const unsigned char* data, int length, int offset) const {
    if (!hasByteAt(length, offset)) return -1;
    *codePoint = data[offset];
    return offset + 1;
}

int CLatin1CharEncoding::decodeNext(unsigned* codePoint, const unsigned char* data, int length, int offset) const {
    return decode(codePoint, data, length, offset);
}

bool CLatin1CharEncoding::canDecodeBackward() const {
    return true;
}

int CLatin1CharEncoding::findPreviousValid(const unsigned char*, int length, int offset) const {
    if (offset > length) offset = length;
    return offset >= 1 ? offset - 1 : -1;
}

int CLatin1CharEncoding::decodeBackward(unsigned* codePoint, const unsigned char* data, int length,
                                        int offset) const {
    if (offset > length) offset = length;
    if (offset < 1) return -1;
    *codePoint = data[offset - 1];
    return offset - 1;
}

int CLatin1CharEncoding::decodePrevious(unsigned* codePoint, const unsigned char* data, int length,
                                        int offset) const {
    return decodeBackward(codePoint, data, length, offset);
}

int CLatin1CharEncoding::decodeRun(unsigned* codePoints, int max, int* count, const unsigned char* data,
                                   int length, int offset, int* offsets) const {
    return encodingruns::decodeRun(*this, codePoints, max, count, data, length, offset, offsets);
}

int CLatin1CharEncoding::decodeRunBackward(unsigned* codePoints, int max, int* count, const unsigned char* data,
                                           int length, int offset, int* offsets) const {
    return encodingruns::decodeRunBackward(*this, codePoints, max, count, data, length, offset, offsets);
}

}  // namespace kavu
