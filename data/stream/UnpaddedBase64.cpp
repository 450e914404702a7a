#include "data/stream/UnpaddedBase64.h"

#include "core/errors/CParseError.h"
#include "core/memory/CheckedSize.h"

namespace kavu {
namespace unpaddedBase64 {

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr uint8_t kOutside = 0x80;

// Entry c holds the 6-bit value of character c, kOutside for every other character ("=" included).
// Built by the compiler, so it exists before any initialiser of the library runs.
struct DecodeTable {
    uint8_t values[128] = {};
    constexpr DecodeTable() {
        for (uint8_t& value : values)
            value = kOutside;
        for (int i = 0; i < 64; ++i)
            values[static_cast<unsigned char>(kAlphabet[i])] = static_cast<uint8_t>(i);
    }
};

constexpr DecodeTable kTable;

// Characters of 0x80 and above stay outside the table.
unsigned valueOf(char c) {
    const unsigned char code = static_cast<unsigned char>(c);
    const uint8_t value = code < 128 ? kTable.values[code] : kOutside;
    return value == kOutside ? 0u : value;
}

}  // namespace

std::vector<char> encode(const uint8_t* data, int size) {
    std::vector<char> text;
    if (size <= 0)
        return text;
    // Room for the NUL the out-stream adds: the text and it are written with one int count.
    const int length = checkedSize((static_cast<int64_t>(size) * 8 + 5) / 6 + 1,
                                   "A base64 text holds at most 2147483646 characters and its NUL.");
    text.reserve(static_cast<size_t>(length));
    int i = 0;
    for (; i + 3 <= size; i += 3) {
        const unsigned b0 = data[i], b1 = data[i + 1], b2 = data[i + 2];
        text.push_back(kAlphabet[b0 >> 2]);
        text.push_back(kAlphabet[((b0 & 3) << 4) | (b1 >> 4)]);
        text.push_back(kAlphabet[((b1 & 15) << 2) | (b2 >> 6)]);
        text.push_back(kAlphabet[b2 & 63]);
    }
    if (i < size) {
        const unsigned b0 = data[i];
        const unsigned b1 = i + 1 < size ? data[i + 1] : 0;
        text.push_back(kAlphabet[b0 >> 2]);
        text.push_back(kAlphabet[((b0 & 3) << 4) | (b1 >> 4)]);
        if (i + 1 < size)
            text.push_back(kAlphabet[(b1 & 15) << 2]);
    }
    return text;
}

std::vector<uint8_t> decode(const char* text, int length) {
    // Padding from a padded encoder may end the text; anywhere else it would give wrong bytes.
    int end = length > 0 ? length : 0;
    while (end > 0 && text[end - 1] == '=')
        --end;
    for (int i = 0; i < end; ++i) {
        if (text[i] == '=')
            throw CParseError(String("Invalid base64 text: padding '=' stands before the end of the data."));
    }
    std::vector<uint8_t> bytes;
    bytes.reserve(static_cast<size_t>(static_cast<int64_t>(end) * 6 / 8));
    int i = 0;
    for (; i + 4 <= end; i += 4) {
        const unsigned v0 = valueOf(text[i]), v1 = valueOf(text[i + 1]);
        const unsigned v2 = valueOf(text[i + 2]), v3 = valueOf(text[i + 3]);
        bytes.push_back(static_cast<uint8_t>((v0 << 2) | ((v1 >> 4) & 3)));
        bytes.push_back(static_cast<uint8_t>(((v1 << 4) | ((v2 >> 2) & 15)) & 255));
        bytes.push_back(static_cast<uint8_t>(((v2 << 6) + v3) & 255));
    }
    const int tail = end - i;
    if (tail >= 2) {
        const unsigned v0 = valueOf(text[i]), v1 = valueOf(text[i + 1]);
        bytes.push_back(static_cast<uint8_t>((v0 << 2) | ((v1 >> 4) & 3)));
        if (tail == 3) {
            const unsigned v2 = valueOf(text[i + 2]);
            bytes.push_back(static_cast<uint8_t>(((v1 << 4) | ((v2 >> 2) & 15)) & 255));
        }
    }
    return bytes;
}

}  // namespace unpaddedBase64
}  // namespace kavu
