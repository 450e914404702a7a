/*
 * Stores each code point as its plain 32-bit value without a range check, so encode refuses only
 * when hasUnitAt says no.
 */
#include "core/text/CUTF32CharEncoding.h"

#include <cstdint>
#include <cstring>

namespace kavu {

int CUTF32CharEncoding::getId() const {
    return ID_UTF32;
}

const char* CUTF32CharEncoding::getName() const {
    return "UTF-32";
}

int CUTF32CharEncoding::encode(unsigned codePoint, unsigned char* buffer, int bufferLength, int offset) const {
    if (!hasUnitAt(bufferLength, offset))
        return offset;
    const std::uint32_t u = codePoint;
    // Copying bytes allows an offset that is not a multiple of four.
    std::memcpy(buffer + offset, &u, sizeof u);
    return offset + 4;
}

int CUTF32CharEncoding::getEncodedSize(unsigned) const {
    return 4;
}

}  // namespace kavu
