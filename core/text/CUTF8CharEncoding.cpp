/*
 * Leaves encoding and sizing to the UTF-8 codec functions and adds the search for a character
 * before a byte offset. The backward methods look for a possible first byte, then let utf8Decode
 * check the sequence forwards, with offset passed as the length so that no character reaches past
 * it. Two of them carry on past bytes that fail, while decodeBackward gives up at once.
 */
#include "core/text/CUTF8CharEncoding.h"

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

int CUTF8CharEncoding::findPreviousValid(const unsigned char* data, int length, int offset) const {
    if (offset > length)
        offset = length;
    unsigned cp;
    for (int i = offset - 1; i >= 0; --i) {
        const unsigned char b = data[i];
        if (b < 0x80)
            return i;
        // A lead byte counts only when its whole sequence lies before offset.
        if (b >= 0xC0 && utf8Decode(&cp, data, offset, i) != -1)
            return i;
    }
    return -1;
}

int CUTF8CharEncoding::decodeBackward(unsigned* codePoint, const unsigned char* data, int length, int offset) const {
    if (offset > length)
        offset = length;
    int i = offset - 1;
    // No sequence is longer than four bytes, so the scan stops after three continuation bytes.
    while (i >= 0 && offset - i < 4 && isContinuation(data[i]))
        --i;
    if (i < 0)
        return -1;
    // A local receives the result, so *codePoint stays unchanged on failure.
    unsigned cp;
    // Decoding must end exactly at offset. With bytes C3 A9 A9 and offset 3 the scan stops at 0,
    // but the character ends at 2, so the result is -1.
    if (utf8Decode(&cp, data, offset, i) != offset)
        return -1;
    *codePoint = cp;
    return i;
}

int CUTF8CharEncoding::decodePrevious(unsigned* codePoint, const unsigned char* data, int length, int offset) const {
    if (offset > length)
        offset = length;
    for (int i = offset - 1; i >= 0; --i) {
        const unsigned char b = data[i];
        if (b < 0x80) {
            *codePoint = b;
            return i;
        }
        if (b >= 0xC0 && utf8Decode(codePoint, data, offset, i) != -1)
            return i;
    }
    return -1;
}

}  // namespace kavu
