#include "core/text/CLatin1CharEncoding.h"

namespace kavu {

int CLatin1CharEncoding::getId() const {
    return ID_LATIN1;
}

const char* CLatin1CharEncoding::getName() const {
    return "Latin-1";
}

int CLatin1CharEncoding::encode(unsigned codePoint, unsigned char* buffer, int bufferLength, int offset) const {
    if (!hasUnitAt(bufferLength, offset))
        return offset;
    buffer[offset] = static_cast<unsigned char>(codePoint < 0x100 ? codePoint : '?');
    return offset + 1;
}

// Every code point takes one byte (the ones beyond Latin-1 as "?"), so conversion drops nothing.
int CLatin1CharEncoding::getEncodedSize(unsigned) const {
    return 1;
}

}  // namespace kavu
