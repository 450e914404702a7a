// The Latin-1 encoding (ISO 8859-1): one byte per character, every byte valid; a code point above
// U+00FF is written as "?". Reached as kavu::getGlobal<CLatin1CharEncoding>().
#pragma once

#include "core/globals/CGlobalObjFactory.h"
#include "core/text/TFixedWidthCharEncoding.h"

namespace kavu {

// Counting, seeking and decoding come from TFixedWidthCharEncoding.
class CLatin1CharEncoding : public TFixedWidthCharEncoding<CLatin1CharEncoding, 1> {
public:
    int getId() const override;
    const char* getName() const override;
    int encode(unsigned codePoint, unsigned char* buffer, int bufferLength, int offset) const override;
    int getEncodedSize(unsigned codePoint) const override;

private:
    friend class TFixedWidthCharEncoding<CLatin1CharEncoding, 1>;
    unsigned codePointAt(const unsigned char* unit) const { return *unit; }
};

template <>
P<CLatin1CharEncoding> createGlobal<CLatin1CharEncoding>();

}  // namespace kavu
