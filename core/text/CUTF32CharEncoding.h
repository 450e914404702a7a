// The UTF-32 encoding in host order: every 32-bit unit is one character, whatever its value.
// Reached as kavu::getGlobal<CUTF32CharEncoding>().
#pragma once

#include <cstdint>
#include <cstring>

#include "core/globals/CGlobalObjFactory.h"
#include "core/text/TFixedWidthCharEncoding.h"

namespace kavu {

// Counting, seeking and decoding come from TFixedWidthCharEncoding.
class CUTF32CharEncoding : public TFixedWidthCharEncoding<CUTF32CharEncoding, 4> {
public:
    int getId() const override;
    const char* getName() const override;
    int encode(unsigned codePoint, unsigned char* buffer, int bufferLength, int offset) const override;
    int getEncodedSize(unsigned codePoint) const override;

private:
    friend class TFixedWidthCharEncoding<CUTF32CharEncoding, 4>;
    // Read bytewise: a slice of a byte string need not be aligned.
    unsigned codePointAt(const unsigned char* unit) const {
        std::uint32_t value;
        std::memcpy(&value, unit, sizeof value);
        return value;
    }
};

template <>
P<CUTF32CharEncoding> createGlobal<CUTF32CharEncoding>();

}  // namespace kavu
