// The ANSI code page of the system (GetACP) as a character encoding: one byte per character in both
// directions. A character that the code page cannot hold in a single byte is not encodable, so edits
// fall back to UTF-8 and conversions leave it out. Reached as kavu::getGlobal<CCPCharEncoding>().
#pragma once

#include "core/globals/CGlobalObjFactory.h"
#include "core/text/TFixedWidthCharEncoding.h"

namespace kavu {

// Counting, seeking and forward decoding come from TFixedWidthCharEncoding.
class CCPCharEncoding : public TFixedWidthCharEncoding<CCPCharEncoding, 1> {
public:
    // Reads what the code page makes of each of the 256 bytes.
    CCPCharEncoding();

    int getId() const override;
    const char* getName() const override;
    int encode(unsigned codePoint, unsigned char* buffer, int bufferLength, int offset) const override;
    int getEncodedSize(unsigned codePoint) const override;
    // False: a byte of a multi-byte code page cannot be told from its context when read backwards.
    // The four backward operations raise CMethodNotImplementedError.
    bool canDecodeBackward() const override;
    int findPreviousValid(const unsigned char* data, int length, int offset) const override;
    int decodeBackward(unsigned* codePoint, const unsigned char* data, int length, int offset) const override;
    int decodePrevious(unsigned* codePoint, const unsigned char* data, int length, int offset) const override;
    int decodeRunBackward(unsigned* codePoints, int max, int* count, const unsigned char* data, int length, int offset,
                          int* offsets) const override;

private:
    friend class TFixedWidthCharEncoding<CCPCharEncoding, 1>;
    unsigned codePointAt(const unsigned char* unit) const { return m_decoded[*unit]; }

    // The byte that holds the code point, or -1 when the code page has none.
    int encodeByte(unsigned codePoint) const;

    // The code page is fixed for the life of the process, so one reading of each byte serves every
    // later decode.
    unsigned short m_decoded[256];
};

template <>
P<CCPCharEncoding> createGlobal<CCPCharEncoding>();

}  // namespace kavu
