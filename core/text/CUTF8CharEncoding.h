// The UTF-8 encoding (RFC 3629): one to four bytes per character, up to U+10FFFF in shortest form.
// Invalid bytes are skipped when text is read. Reached as the global kavu::getGlobal<CUTF8CharEncoding>().
#pragma once

#include "core/globals/CGlobalObjFactory.h"
#include "core/object/CObject.h"
#include "core/text/ICharEncoding.h"

namespace kavu {

class CUTF8CharEncoding : public CObject, public virtual ICharEncoding {
public:
    int getId() const override;
    const char* getName() const override;
    int getMaxCharSize() const override;
    int encode(unsigned codePoint, unsigned char* buffer, int bufferLength, int offset) const override;
    int getEncodedSize(unsigned codePoint) const override;
    int getCharSize(const unsigned char* data, int length, int offset) const override;
    int countChars(const unsigned char* data, int length, int offset) const override;
    int getTerminatedLength(const void* data) const override;
    int getCharOffset(const unsigned char* data, int length, int n) const override;
    int findNextValid(const unsigned char* data, int length, int offset) const override;
    int decode(unsigned* codePoint, const unsigned char* data, int length, int offset) const override;
    int decodeNext(unsigned* codePoint, const unsigned char* data, int length, int offset) const override;
    bool canDecodeBackward() const override;
    int findPreviousValid(const unsigned char* data, int length, int offset) const override;
    int decodeBackward(unsigned* codePoint, const unsigned char* data, int length, int offset) const override;
    int decodePrevious(unsigned* codePoint, const unsigned char* data, int length, int offset) const override;
    int decodeRun(unsigned* codePoints, int max, int* count, const unsigned char* data, int length, int offset,
                  int* offsets) const override;
    int decodeRunBackward(unsigned* codePoints, int max, int* count, const unsigned char* data, int length,
                          int offset, int* offsets) const override;
};

template <>
P<CUTF8CharEncoding> createGlobal<CUTF8CharEncoding>();

}  // namespace kavu
