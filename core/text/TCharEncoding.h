// TCharEncoding<E, kUnitSize>: the base of every character encoding class E, holding what they all
// write the same way over a code unit of kUnitSize bytes: the length of terminated text and the run
// decoders over E's own decodeNext and decodePrevious, called without virtual dispatch.
// TFixedWidthCharEncoding and TVariableWidthCharEncoding build on it.
#pragma once

#include <cstring>

#include "core/object/CObject.h"
#include "core/text/ICharEncoding.h"

namespace kavu {

template <class E, int kUnitSize>
class TCharEncoding : public CObject, public virtual ICharEncoding {
public:
    // The text ends at the first unit whose bytes are all zero.
    int getTerminatedLength(const void* data) const override {
        if (kUnitSize == 1)
            return static_cast<int>(std::strlen(static_cast<const char*>(data)));
        const unsigned char* p = static_cast<const unsigned char*>(data);
        int length = 0;
        while (!isZeroUnit(p + length))
            length += kUnitSize;
        return length;
    }

    bool canDecodeBackward() const override { return true; }

    int decodeRun(unsigned* codePoints, int max, int* count, const unsigned char* data, int length, int offset,
                  int* offsets) const override {
        *count = 0;
        if (max < 1)
            return offset;
        for (;;) {
            if (offsets)
                offsets[*count] = offset;
            const int r = self().E::decodeNext(&codePoints[*count], data, length, offset);
            if (r == -1)
                return offset;
            if (++*count == max)
                return r;
            offset = r;
        }
    }

    int decodeRunBackward(unsigned* codePoints, int max, int* count, const unsigned char* data, int length, int offset,
                          int* offsets) const override {
        *count = 0;
        if (max < 1)
            return offset;
        while (*count < max) {
            const int r = self().E::decodePrevious(&codePoints[*count], data, length, offset);
            if (r == -1)
                break;
            if (offsets)
                offsets[*count] = r;
            ++*count;
            offset = r;
        }
        return offset;
    }

private:
    const E& self() const { return static_cast<const E&>(*this); }

    static bool isZeroUnit(const unsigned char* unit) {
        for (int i = 0; i < kUnitSize; ++i) {
            if (unit[i] != 0)
                return false;
        }
        return true;
    }
};

}  // namespace kavu
