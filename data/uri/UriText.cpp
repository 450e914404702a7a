/*
 * Carries component text between String and UTF-32, and writes and reads its percent escapes.
 * stringOf leaves through UTF-16 units and utf8StringOf through UTF-8 bytes, both putting U+FFFD
 * in place of a value the encoding cannot hold. Escaping goes through appendUTF8 first and then
 * byte by byte through appendEscape, while escapedByte reads back a single escape. The functions
 * share no state.
 */
#include "data/uri/UriText.h"

#include "core/text/HexText.h"
#include "core/text/UTF16Codec.h"
#include "core/text/UTF8Codec.h"

namespace kavu {
namespace uritext {

Text textOf(const String& string) {
    IString* s = string.get();
    Text out;
    int length = s->getLength();
    out.reserve(static_cast<size_t>(length));
    // nextChar keeps its place in pos, so pos must outlive each pass of the loop.
    IString::Position pos;
    for (int i = 0; i < length; ++i)
        out.push_back(static_cast<char32_t>(s->nextChar(pos)));
    return out;
}

// Keeps an absent component apart from an empty one: the null string gives no value, "" gives an
// empty Text.
OptText optTextOf(const String& string) {
    if (string->isNull())
        return std::nullopt;
    return textOf(string);
}

String stringOf(const Text& text) {
    std::wstring units;
    units.reserve(text.size());
    for (char32_t c : text) {
        const unsigned codePoint = c > 0x10FFFF ? 0xFFFD : static_cast<unsigned>(c);
        if (codePoint <= 0xFFFF) {
            units.push_back(static_cast<wchar_t>(codePoint));
            continue;
        }
        // Beyond U+FFFF a code point takes two units, read back at byte offsets 0 and 2: U+1F600
        // becomes D83D DE00.
        unsigned char pair[4];
        utf16Write(codePoint, pair);
        units.push_back(static_cast<wchar_t>(utf16UnitAt(pair, 0)));
        units.push_back(static_cast<wchar_t>(utf16UnitAt(pair, 2)));
    }
    return String::fromUTF16(units.c_str(), static_cast<int>(units.size()));
}

String stringOf(const OptText& text) {
    return text ? stringOf(*text) : String(null);
}

void appendUTF8(std::string& out, char32_t c) {
    unsigned char bytes[4];
    int n = utf8Encode(c, bytes, 4, 0);
    if (n == 0)
        n = utf8Encode(0xFFFD, bytes, 4, 0);
    out.append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(n));
}

String utf8StringOf(const Text& text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (char32_t c : text)
        appendUTF8(bytes, c);
    return String::fromUTF8(bytes.c_str(), static_cast<int>(bytes.size()));
}

void appendEscape(Text& out, unsigned char byte) {
    out.push_back(U'%');
    out.push_back(static_cast<char32_t>(hexDigit(byte >> 4, true)));
    out.push_back(static_cast<char32_t>(hexDigit(byte, true)));
}

// U+00E9 has the UTF-8 bytes C3 A9 and so becomes "%C3%A9".
void appendEscapedCodePoint(Text& out, char32_t c) {
    std::string bytes;
    appendUTF8(bytes, c);
    for (char b : bytes)
        appendEscape(out, static_cast<unsigned char>(b));
}

int escapedByte(const Text& text, size_t i) {
    // The length test comes first so that a cut-off "%4" at the end is never read past. "%2F"
    // gives 2 * 16 + 15 = 47.
    if (i + 2 >= text.size() || text[i] != U'%')
        return -1;
    int high = hexDigitValue(text[i + 1]);
    int low = hexDigitValue(text[i + 2]);
    if (high < 0 || low < 0)
        return -1;
    return high * 16 + low;
}

}  // namespace uritext
}  // namespace kavu
