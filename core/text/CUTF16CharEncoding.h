// The UTF-16 encoding in host order (little-endian on x86): one 16-bit unit per character, or a
// surrogate pair above U+FFFF. Offsets stay in bytes. Reached as kavu::getGlobal<CUTF16CharEncoding>().
#pragma once

#include "core/globals/CGlobalObjFactory.h"
#include "core/text/TVariableWidthCharEncoding.h"
#include "core/text/UTF16Codec.h"

namespace kavu {

// The forward operations come from TVariableWidthCharEncoding.
class CUTF16CharEncoding : public TVariableWidthCharEncoding<CUTF16CharEncoding, 2> {
public:
    int getId() const override;
    const char* getName() const override;
    int getMaxCharSize() const override;
    int encode(unsigned codePoint, unsigned char* buffer, int bufferLength, int offset) const override;
    int getEncodedSize(unsigned codePoint) const override;
    int findPreviousValid(const unsigned char* data, int length, int offset) const override;
    int decodeBackward(unsigned* codePoint, const unsigned char* data, int length, int offset) const override;
    int decodePrevious(unsigned* codePoint, const unsigned char* data, int length, int offset) const override;

private:
    friend class TVariableWidthCharEncoding<CUTF16CharEncoding, 2>;
    static int decodeAt(unsigned* codePoint, const unsigned char* data, int length, int offset) {
        return utf16Decode(codePoint, data, length, offset);
    }
};

template <>
P<CUTF16CharEncoding> createGlobal<CUTF16CharEncoding>();

}  // namespace kavu
