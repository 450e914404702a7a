// TFixedWidthCharEncoding<E, kWidth>: the base of the encodings in which every character is one unit
// of kWidth bytes and every unit is valid (Latin-1, the code page, UTF-32). Counting, seeking and
// decoding are arithmetic on offsets there; E supplies only the code point of a unit, as
//     unsigned codePointAt(const unsigned char* unit) const;
// (a friend may keep it private), and its own encode and getEncodedSize.
#pragma once

#include "core/text/TCharEncoding.h"

namespace kavu {

template <class E, int kWidth>
class TFixedWidthCharEncoding : public TCharEncoding<E, kWidth> {
public:
    int getMaxCharSize() const override { return kWidth; }

    int getCharSize(const unsigned char*, int length, int offset) const override {
        return hasUnitAt(length, offset) ? kWidth : -1;
    }

    int countChars(const unsigned char*, int length, int offset) const override {
        return offset < length ? (length - offset) / kWidth : 0;
    }

    int getCharOffset(const unsigned char*, int length, int n) const override {
        return n < 0 || length / kWidth < n ? -1 : kWidth * n;
    }

    int findNextValid(const unsigned char*, int length, int offset) const override {
        return hasUnitAt(length, offset) ? offset : -1;
    }

    int decode(unsigned* codePoint, const unsigned char* data, int length, int offset) const override {
        if (!hasUnitAt(length, offset))
            return -1;
        *codePoint = self().E::codePointAt(data + offset);
        return offset + kWidth;
    }

    // Nothing is ever skipped: decoding the next character is decoding the one at offset.
    int decodeNext(unsigned* codePoint, const unsigned char* data, int length, int offset) const override {
        return TFixedWidthCharEncoding::decode(codePoint, data, length, offset);
    }

    int findPreviousValid(const unsigned char*, int length, int offset) const override {
        if (offset > length)
            offset = length;
        return offset >= kWidth ? offset - kWidth : -1;
    }

    int decodeBackward(unsigned* codePoint, const unsigned char* data, int length, int offset) const override {
        if (offset > length)
            offset = length;
        if (offset < kWidth)
            return -1;
        *codePoint = self().E::codePointAt(data + offset - kWidth);
        return offset - kWidth;
    }

    int decodePrevious(unsigned* codePoint, const unsigned char* data, int length, int offset) const override {
        return TFixedWidthCharEncoding::decodeBackward(codePoint, data, length, offset);
    }

protected:
    // Whether a whole unit starts at offset before length.
    static bool hasUnitAt(int length, int offset) { return offset >= 0 && length - offset >= kWidth; }

private:
    const E& self() const { return static_cast<const E&>(*this); }
};

}  // namespace kavu
