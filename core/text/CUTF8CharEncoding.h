// The UTF-8 encoding (RFC 3629): one to four bytes per character, up to U+10FFFF in shortest form.
// Invalid bytes are skipped when text is read. Reached as the global kavu::getGlobal<CUTF8CharEncoding>().
#pragma once

#include "core/globals/CGlobalObjFactory.h"
#include "core/text/TVariableWidthCharEncoding.h"
#include "core/text/UTF8Codec.h"

namespace kavu {

// The forward operations come from TVariableWidthCharEncoding.
class CUTF8CharEncoding : public TVariableWidthCharEncoding<CUTF8CharEncoding, 1> {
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
    friend class TVariableWidthCharEncoding<CUTF8CharEncoding, 1>;
    static int decodeAt(unsigned* codePoint, const unsigned char* data, int length, int offset) {
        return utf8Decode(codePoint, data, length, offset);
    }
};

template <>
P<CUTF8CharEncoding> createGlobal<CUTF8CharEncoding>();

}  // namespace kavu
