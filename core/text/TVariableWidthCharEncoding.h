// TVariableWidthCharEncoding<E, kUnitSize>: the base of the encodings whose characters take one or
// more units of kUnitSize bytes and where invalid units are skipped a unit at a time (UTF-8, UTF-16).
// The forward operations are written here over E's decoder of the character at an offset,
//     static int decodeAt(unsigned* codePoint, const unsigned char* data, int length, int offset);
// (decode's contract; a friend may keep it private). E supplies encoding and the backward operations.
#pragma once

#include "core/text/TCharEncoding.h"

namespace kavu {

template <class E, int kUnitSize>
class TVariableWidthCharEncoding : public TCharEncoding<E, kUnitSize> {
public:
    int getCharSize(const unsigned char* data, int length, int offset) const override {
        unsigned codePoint;
        const int r = E::decodeAt(&codePoint, data, length, offset);
        return r == -1 ? -1 : r - offset;
    }

    int countChars(const unsigned char* data, int length, int offset) const override {
        int count = 0;
        while (offset < length) {
            int size = TVariableWidthCharEncoding::getCharSize(data, length, offset);
            if (size == -1) {
                offset = TVariableWidthCharEncoding::findNextValid(data, length, offset);
                if (offset == -1)
                    break;
                size = TVariableWidthCharEncoding::getCharSize(data, length, offset);
            }
            offset += size;
            ++count;
        }
        return count;
    }

    int getCharOffset(const unsigned char* data, int length, int n) const override {
        if (n < 0)
            return -1;
        int i = 0;
        unsigned codePoint;
        for (int k = 0; k < n; ++k) {
            int r;
            while ((r = E::decodeAt(&codePoint, data, length, i)) == -1) {
                i += kUnitSize;
                if (i >= length)
                    return -1;
            }
            i = r;
        }
        return i;
    }

    int findNextValid(const unsigned char* data, int length, int offset) const override {
        unsigned codePoint;
        for (int i = offset < 0 ? 0 : offset; i < length; i += kUnitSize) {
            if (E::decodeAt(&codePoint, data, length, i) != -1)
                return i;
        }
        return -1;
    }

    int decode(unsigned* codePoint, const unsigned char* data, int length, int offset) const override {
        return E::decodeAt(codePoint, data, length, offset);
    }

    int decodeNext(unsigned* codePoint, const unsigned char* data, int length, int offset) const override {
        for (int i = offset < 0 ? 0 : offset; i < length; i += kUnitSize) {
            const int r = E::decodeAt(codePoint, data, length, i);
            if (r != -1)
                return r;
        }
        return -1;
    }
};

}  // namespace kavu
