/*
 * Converts bytes to padded base64 text and back, one group of three bytes and four characters at a
 * time. Encoding picks characters from kAlphabet by their 6-bit value, while decoding finds the
 * value as the character's position in g_base64Alphabet. Both must hold the same characters in the
 * same order, and decoding works only once that global string has been built.
 */
#include "data/text/Base64.h"

#include <vector>

#include "core/errors/CParseError.h"
#include "core/memory/CMemoryBlock.h"
#include "core/memory/CheckedSize.h"
#include "core/object/New.h"

namespace kavu {

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// "A" gives 0 and "/" gives 63. An unknown character gives 0 too, and so would "=", which is why
// base64Decode tests for padding before it calls this.
int valueOf(char c) {
    const size_t index = g_base64Alphabet.find(c);
    return index == std::string::npos ? 0 : static_cast<int>(index);
}

[[noreturn]] void throwMisplacedPadding() {
    throw CParseError(String("Invalid base64 text: padding '=' stands before the end of the data."));
}

}  // namespace

String base64Encode(const unsigned char* data, int size) {
    if (size <= 0)
        return String::fromCodePageBytes(reinterpret_cast<const unsigned char*>(""), 0);
    const int groups = size / 3;
    const int tail = size % 3;
    // Four characters for every three bytes pass 32 bits from 1,610,612,734 bytes on.
    const int length =
        checkedSize(4 * (int64_t(groups) + (tail ? 1 : 0)), "A base64 text holds at most 2147483647 characters.");
    std::vector<unsigned char> text;
    text.reserve(static_cast<size_t>(length));
    for (int g = 0; g < groups; ++g) {
        // Bytes 77, 97, 110 split into 19, 22, 5, 46, which gives "TWFu".
        const unsigned b0 = data[3 * g], b1 = data[3 * g + 1], b2 = data[3 * g + 2];
        text.push_back(kAlphabet[b0 >> 2]);
        text.push_back(kAlphabet[((b0 & 3) << 4) | (b1 >> 4)]);
        text.push_back(kAlphabet[((b1 & 15) << 2) | (b2 >> 6)]);
        text.push_back(kAlphabet[b2 & 63]);
    }
    // The missing bits count as zero: 77 alone gives "TQ==", 77 and 97 give "TWE=".
    if (tail) {
        const unsigned b0 = data[3 * groups];
        const unsigned b1 = tail == 2 ? data[3 * groups + 1] : 0;
        text.push_back(kAlphabet[b0 >> 2]);
        text.push_back(kAlphabet[((b0 & 3) << 4) | (b1 >> 4)]);
        text.push_back(tail == 2 ? kAlphabet[(b1 & 15) << 2] : '=');
        text.push_back('=');
    }
    return String::fromCodePageBytes(text.data(), static_cast<int>(text.size()));
}

P<IMemoryBlock> base64Decode(const char* text, int length, IMemoryManager* manager) {
    const int groups = length > 0 ? length / 4 : 0;
    // Allocates for unpadded groups, three bytes each; setSize at the end cuts off what padding
    // left unused.
    P<IMemoryBlock> block = manager ? manager->allocate(3 * groups) : P<IMemoryBlock>(New<CMemoryBlock>(3 * groups));
    block->fill(0);
    uint8_t* out = block->getData();
    int size = 0;
    for (int g = 0; g < groups; ++g) {
        const char* c = text + 4 * g;
        const bool last = g == groups - 1;
        // A byte needs the first two characters of its group, so padding is wrong there even in
        // the last group.
        if (c[0] == '=' || c[1] == '=')
            throwMisplacedPadding();
        const int v0 = valueOf(c[0]), v1 = valueOf(c[1]);
        out[size++] = static_cast<uint8_t>((v0 << 2) | ((v1 >> 4) & 3));
        if (c[2] == '=') {
            // One byte: the group must end "==" and be the last.
            if (c[3] != '=' || !last)
                throwMisplacedPadding();
            break;
        }
        const int v2 = valueOf(c[2]);
        out[size++] = static_cast<uint8_t>(((v1 << 4) | ((v2 >> 2) & 15)) & 255);
        if (c[3] == '=') {
            if (!last)
                throwMisplacedPadding();
            break;
        }
        // The mask drops the bits of v2 that went into the byte before: 5 and 46 give 366, and 366
        // & 255 is 110.
        out[size++] = static_cast<uint8_t>(((v2 << 6) + valueOf(c[3])) & 255);
    }
    block->setSize(size);
    return block;
}

}  // namespace kavu
