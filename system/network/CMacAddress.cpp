/*
 * Converts a hardware address between its six bytes and its text. When parsing, the length of the
 * text selects the layout before any digit is read, and each pair of digits then passes through
 * pairValue. Every rejected text ends in throwParseError, so no half-parsed object reaches a
 * caller. Writing always uses dashes, whichever form was parsed.
 */
#include "system/network/CMacAddress.h"

#include <cstring>

#include "core/errors/CException.h"
#include "core/text/HexText.h"
#include "data/text/CStringFormat.h"
#include "data/text/CStringTokenizerEnum.h"

namespace kavu {

namespace {

// Six pairs of digits with five separators make 17 characters; the pairs alone make 12.
const int kSeparatedLength = 17;
const int kBareLength = 12;

// Marked as never returning, so the compiler knows that the separator in the parser is set on
// every path that goes on.
[[noreturn]] void throwParseError(const String& text) {
    CStringFormat format("Could not parse mac address '%s'");
    format.doString(text);
    throw CException(format.getResult(), null);
}

// The byte of two hexadecimal digits; false for anything else, which would otherwise read as
// another address.
bool pairValue(unsigned int high, unsigned int low, uint8_t& byte) {
    const int h = hexDigitValue(high);
    const int l = hexDigitValue(low);
    if (h < 0 || l < 0)
        return false;
    // "1" and "A" give 1 * 16 + 10 = 26, which is 0x1A. The byte is written only after both digits
    // have passed.
    byte = static_cast<uint8_t>(h * 16 + l);
    return true;
}

}  // namespace

CMacAddress::CMacAddress() {
    std::memset(m_bytes, 0, sizeof(m_bytes));
}

// The array parameter is really a pointer, so its length is not checked: the caller must supply
// six readable bytes.
CMacAddress::CMacAddress(const uint8_t bytes[kLength]) {
    std::memcpy(m_bytes, bytes, sizeof(m_bytes));
}

CMacAddress::CMacAddress(const String& text) {
    std::memset(m_bytes, 0, sizeof(m_bytes));
    const int length = text->getLength();
    if (length == kSeparatedLength) {
        wchar_t separator;
        // A dash anywhere decides for dashes. Mixed separators then fail, since a piece such as
        // "1A:2B" is not two characters long.
        if (text->find(static_cast<unsigned int>('-')).charIndex >= 0)
            separator = L'-';
        else if (text->find(static_cast<unsigned int>(':')).charIndex >= 0)
            separator = L':';
        else
            throwParseError(text);
        CStringTokenizerEnum pieces(text, separator);
        int count = 0;
        while (pieces.hasMoreTokens()) {
            const String piece = pieces.nextToken();
            // The count is tested first, so a seventh piece is refused before it could be written
            // past the end of m_bytes.
            if (count == kLength || piece->getLength() != 2 ||
                !pairValue(piece->charAt(0), piece->charAt(1), m_bytes[count]))
                throwParseError(text);
            ++count;
        }
        if (count != kLength)
            throwParseError(text);
    } else if (length == kBareLength) {
        for (int i = 0; i < kLength; ++i) {
            // Pair i starts at character 2 * i, so the third byte comes from characters 4 and 5.
            if (!pairValue(text->charAt(2 * i), text->charAt(2 * i + 1), m_bytes[i]))
                throwParseError(text);
        }
    } else {
        throwParseError(text);
    }
}

String CMacAddress::toString() const {
    CStringFormat format("%.2X-%.2X-%.2X-%.2X-%.2X-%.2X");
    for (uint8_t byte : m_bytes)
        format.doInt(byte, false);
    return format.getResult();
}

}  // namespace kavu
