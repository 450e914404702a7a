/*
 * Turns bytes into hexadecimal digits and back, with hexDigit and hexDigitValue as the
 * single-digit steps. bytesToHex fills a buffer of two characters per byte, while hexToBytes walks
 * the text with a Position instead of looking up each character by index.
 */
#include "core/text/HexText.h"

#include <vector>

#include "core/errors/CParseError.h"
#include "core/memory/CheckedSize.h"

namespace kavu {

namespace {

const char kDigits[] = "0123456789abcdef0123456789ABCDEF";

}  // namespace

int hexDigitValue(unsigned int c) {
    if (c >= '0' && c <= '9')
        return static_cast<int>(c - '0');
    if (c >= 'A' && c <= 'F')
        return static_cast<int>(c - 'A' + 10);
    if (c >= 'a' && c <= 'f')
        return static_cast<int>(c - 'a' + 10);
    return -1;
}

char hexDigit(unsigned int value, bool upperCase) {
    // The mask lets callers pass a whole byte: 0xAB in lower case picks entry 11, 'b'.
    return kDigits[(value & 0x0F) + (upperCase ? 16 : 0)];
}

String bytesToHex(const void* bytes, int32_t length) {
    if (length <= 0)
        return String::fromCodePage("", 0);
    const uint8_t* source = static_cast<const uint8_t*>(bytes);
    // Doubled in 64 bits, so a length above 1073741823 reaches checkedSize without wrapping.
    const int digits = checkedSize(int64_t(length) * 2, "A text of hex digits holds at most 2147483647 of them.");
    std::vector<char> text(static_cast<size_t>(digits));
    for (int32_t i = 0; i < length; ++i) {
        text[static_cast<size_t>(i) * 2] = hexDigit(source[i] >> 4, false);
        text[static_cast<size_t>(i) * 2 + 1] = hexDigit(source[i], false);
    }
    return String::fromCodePage(text.data(), digits);
}

void hexToBytes(const String& text, IMemoryBlock* block, int32_t offset) {
    int32_t n = text->getLength() / 2;
    block->setSize(checkedSize(int64_t(offset) + n, "A memory block holds at most 2147483647 bytes."));
    uint8_t* out = block->getData() + offset;
    IString::Position pos;
    for (int32_t i = 0; i < n; ++i) {
        // Each nextChar call moves pos, so the high digit must be read before the low one: "4f"
        // gives 4 * 16 + 15 = 79.
        int high = hexDigitValue(text->nextChar(pos));
        int low = hexDigitValue(text->nextChar(pos));
        if (high < 0 || low < 0)
            throw CParseError(String("Error parsing hex data."));
        out[i] = static_cast<uint8_t>(high * 16 + low);
    }
}

}  // namespace kavu
