#include "core/text/win32/CCPCharEncoding.h"

#include <windows.h>

#include "core/errors/CMethodNotImplementedError.h"

namespace kavu {

namespace {

[[noreturn]] void throwNoBackwardDecoding() {
    throw CMethodNotImplementedError(null, nullptr, nullptr);
}

}  // namespace

CCPCharEncoding::CCPCharEncoding() {
    for (int b = 0; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        wchar_t unit = 0;
        // Some code pages (UTF-8 among them) refuse MB_PRECOMPOSED; they are asked again without it.
        if (MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, &byte, 1, &unit, 1) != 1 &&
            MultiByteToWideChar(CP_ACP, 0, &byte, 1, &unit, 1) != 1) {
            unit = 0;
        }
        m_decoded[b] = static_cast<unsigned short>(unit);
    }
}

int CCPCharEncoding::encodeByte(unsigned codePoint) const {
    if (codePoint > 0xFFFF)
        return -1;
    // Every ANSI code page keeps ASCII as it is; the check keeps that an observation, not an assumption.
    if (codePoint < 0x80 && m_decoded[codePoint] == codePoint)
        return static_cast<int>(codePoint);
    const wchar_t unit = static_cast<wchar_t>(codePoint);
    char bytes[8];
    // No flags and no default-char query: both are refused by some code pages (UTF-7, UTF-8, ISO 2022).
    const int n = WideCharToMultiByte(CP_ACP, 0, &unit, 1, bytes, sizeof bytes, nullptr, nullptr);
    if (n != 1)
        return -1;
    const unsigned char b = static_cast<unsigned char>(bytes[0]);
    // A best-fit or default character ("?" for U+0100) does not read back as the code point: such a
    // character is not held by the code page.
    if (m_decoded[b] != codePoint)
        return -1;
    return b;
}

int CCPCharEncoding::getId() const {
    return ID_CODEPAGE;
}

const char* CCPCharEncoding::getName() const {
    return "CodePage";
}

int CCPCharEncoding::encode(unsigned codePoint, unsigned char* buffer, int bufferLength, int offset) const {
    if (!hasUnitAt(bufferLength, offset))
        return offset;
    const int b = encodeByte(codePoint);
    if (b < 0)
        return offset;
    buffer[offset] = static_cast<unsigned char>(b);
    return offset + 1;
}

int CCPCharEncoding::getEncodedSize(unsigned codePoint) const {
    return encodeByte(codePoint) < 0 ? 0 : 1;
}

bool CCPCharEncoding::canDecodeBackward() const {
    return false;
}

int CCPCharEncoding::findPreviousValid(const unsigned char*, int, int) const {
    throwNoBackwardDecoding();
}

int CCPCharEncoding::decodeBackward(unsigned*, const unsigned char*, int, int) const {
    throwNoBackwardDecoding();
}

int CCPCharEncoding::decodePrevious(unsigned*, const unsigned char*, int, int) const {
    throwNoBackwardDecoding();
}

int CCPCharEncoding::decodeRunBackward(unsigned*, int, int*, const unsigned char*, int, int, int*) const {
    throwNoBackwardDecoding();
}

}  // namespace kavu
