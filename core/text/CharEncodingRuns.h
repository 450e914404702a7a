// The run decoders shared by every character encoding (decodeRun, decodeRunBackward), written once
// over an encoding's own decodeNext and decodePrevious. Only the encoding classes include it.
#pragma once

namespace kavu {
namespace encodingruns {

// E is the encoding class; its step functions are called without virtual dispatch.
template <class E>
int decodeRun(const E& e, unsigned* codePoints, int max, int* count, const unsigned char* data, int length,
              int offset, int* offsets) {
    *count = 0;
    if (max < 1) return offset;
    for (;;) {
        if (offsets) offsets[*count] = offset;
        const int r = e.E::decodeNext(&codePoints[*count], data, length, offset);
        if (r == -1) return offset;
        if (++*count == max) return r;
        offset = r;
    }
}

template <class E>
int decodeRunBackward(const E& e, unsigned* codePoints, int max, int* count, const unsigned char* data,
                      int length, int offset, int* offsets) {
    *count = 0;
    if (max < 1) return offset;
    while (*count < max) {
        const int r = e.E::decodePrevious(&codePoints[*count], data, length, offset);
        if (r == -1) break;
        if (offsets) offsets[*count] = r;
        ++*count;
        offset = r;
    }
    return offset;
}

}  // namespace encodingruns
}  // namespace kavu
