/*
 * Writes integers and doubles as text and reads them back without letting the locale's decimal
 * point show. The integer readers rest on one template that takes digits from the front of a text
 * and reports how many it used; the signed template strips a sign and calls it, and the strict
 * forms raise when that count falls short of the text's length. Doubles are first scanned into a
 * narrow buffer, which the runtime then converts.
 */
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <limits>
#include <string>

#include "core/errors/CInvalidArgError.h"
#include "core/errors/CParseError.h"
#include "core/errors/Localize.h"
#include "data/text/CStringFormat.h"
#include "data/text/NumberConversion.h"

namespace kavu {

namespace {

[[noreturn]] void raiseIntegerError() {
    throw CParseError(String("Error parsing integer."));
}

[[noreturn]] void raiseDoubleError() {
    throw CParseError(localize(String("kavu.CDouble.parseError"), String("Error parsing floating point value.")));
}

// The value of c as a digit, or 36 when it is none.
unsigned int digitValue(unsigned int c) {
    // 36 lies above the largest digit of the highest radix, so one test against the radix ends a
    // number both at a foreign character and at a digit too large: in radix 8, "-" gives 36 and
    // "9" gives 9.
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 10;
    return 36;
}

void checkRadix(int radix, const char* method) {
    if (radix < 2 || radix > 36)
        throw CInvalidArgError(String("the radix must lie between 2 and 36"), String(method));
}

// Digits from the start of text, wrapping modulo 2^bits of Unsigned.
template <class Unsigned>
Unsigned parseUnsignedPrefix(const String& text, int* consumed, int radix, const char* method) {
    // Checked before the first character, so a bad radix raises CInvalidArgError even for an empty
    // text, which would otherwise raise the parse error.
    checkRadix(radix, method);
    IString* string = text.get();
    const int length = string->getLength();
    Unsigned value = 0;
    int i = 0;
    IString::Position pos;
    while (i < length) {
        const unsigned int digit = digitValue(string->nextChar(pos));
        if (digit >= static_cast<unsigned int>(radix))
            break;
        // Unsigned arithmetic wraps instead of failing: read as 32 bits, "4294967297" goes from
        // 429496729 to 429496729 * 10 + 7, which is 1 modulo 2^32.
        value = static_cast<Unsigned>(value * static_cast<Unsigned>(radix) + digit);
        ++i;
    }
    if (i == 0)
        raiseIntegerError();
    if (consumed)
        *consumed = i;
    return value;
}

// An optional sign, then the digits; the magnitude is negated in two's complement.
template <class Unsigned>
Unsigned parseSignedPrefix(const String& text, int* consumed, int radix, const char* method) {
    const unsigned int first = text->safeCharAt(0);
    const bool sign = first == '-' || first == '+';
    // One sign is stripped and no more: in "--5" the rest starts with "-", and after a lone sign
    // it is empty, so both raise in the unsigned reader.
    Unsigned value = parseUnsignedPrefix<Unsigned>(sign ? text.substring(1) : text, consumed, radix, method);
    // For "-2147483648" the magnitude 0x80000000 negates to itself, and the cast in parseIntPrefix
    // or parseInt reads that pattern as the most negative int.
    if (first == '-')
        value = static_cast<Unsigned>(0 - value);
    // The unsigned reader counted the digits alone; with its sign "-12" comes to 3.
    if (consumed && sign)
        ++*consumed;
    return value;
}

// The prefix reader is a template argument, so the signed and unsigned strict forms share this
// check; "12a" in radix 10 uses 2 of 3 characters and raises.
template <class Unsigned, Unsigned (*prefix)(const String&, int*, int, const char*)>
Unsigned parseWhole(const String& text, int radix, const char* method) {
    int consumed = 0;
    Unsigned value = prefix(text, &consumed, radix, method);
    if (consumed != text->getLength())
        raiseIntegerError();
    return value;
}

// Compares the text at pos with a lower-case ASCII word, ignoring case; moves pos behind it on a
// match.
bool readWord(IString* string, IString::Position& pos, const char* word) {
    // Reads on a copy, so a word that matches in part leaves pos where it was.
    IString::Position at = pos;
    for (; *word; ++word) {
        unsigned int c = string->nextChar(at);
        if (c >= 'A' && c <= 'Z')
            c += 'a' - 'A';
        if (c != static_cast<unsigned char>(*word))
            return false;
    }
    pos = at;
    return true;
}

}  // namespace

String intToString(int value) {
    wchar_t buffer[16];
    std::swprintf(buffer, 16, L"%d", value);
    return String::fromUTF16(buffer);
}

String int64ToString(int64_t value) {
    CStringFormat format(String("%d"));
    format.doInt(value, true);
    return format.getResult();
}

String doubleToString(double value) {
    // The longest "%g" texts, such as "-1.23457e-308", take 13 characters and a terminator.
    wchar_t buffer[32];
    std::swprintf(buffer, 32, L"%g", value);
    String text = String::fromUTF16(buffer);
    const char* point = std::localeconv()->decimal_point;
    // Under a locale with a decimal comma 2.5 is printed as "2,5"; the replacement makes it "2.5".
    if (point && *point && std::strcmp(point, ".") != 0)
        text = text.replace(String::fromCodePage(point), String(L"."));
    return text;
}

unsigned int parseUIntPrefix(const String& text, int* consumed, int radix) {
    return parseUnsignedPrefix<uint32_t>(text, consumed, radix, "kavu::parseUIntPrefix");
}

int parseIntPrefix(const String& text, int* consumed, int radix) {
    return static_cast<int32_t>(parseSignedPrefix<uint32_t>(text, consumed, radix, "kavu::parseIntPrefix"));
}

uint64_t parseUInt64Prefix(const String& text, int* consumed, int radix) {
    return parseUnsignedPrefix<uint64_t>(text, consumed, radix, "kavu::parseUInt64Prefix");
}

int64_t parseInt64Prefix(const String& text, int* consumed, int radix) {
    return static_cast<int64_t>(parseSignedPrefix<uint64_t>(text, consumed, radix, "kavu::parseInt64Prefix"));
}

unsigned int parseUInt(const String& text, int radix) {
    return parseWhole<uint32_t, parseUnsignedPrefix<uint32_t>>(text, radix, "kavu::parseUInt");
}

int parseInt(const String& text, int radix) {
    return static_cast<int32_t>(parseWhole<uint32_t, parseSignedPrefix<uint32_t>>(text, radix, "kavu::parseInt"));
}

uint64_t parseUInt64(const String& text, int radix) {
    return parseWhole<uint64_t, parseUnsignedPrefix<uint64_t>>(text, radix, "kavu::parseUInt64");
}

int64_t parseInt64(const String& text, int radix) {
    return static_cast<int64_t>(parseWhole<uint64_t, parseSignedPrefix<uint64_t>>(text, radix, "kavu::parseInt64"));
}

// The number is scanned in the text itself, with "." as its decimal point, so that no locale can
// change what is read; only the scanned characters go to the runtime, with the locale's decimal
// point, as the runtime's conversion expects.
double parseDoublePrefix(const String& text, int* consumed) {
    IString* string = text.get();
    IString::Position pos;
    std::string number;
    int count = 0;

    IString::Position at = pos;
    const unsigned int first = string->nextChar(at);
    const bool negative = first == '-';
    if (negative || first == '+') {
        number += static_cast<char>(first);
        pos = at;
        ++count;
    }

    const IString::Position afterSign = pos;
    if (readWord(string, pos, "inf") || readWord(string, pos, "nan")) {
        // Both words leave pos behind them, so the first letter, made lower-case by 0x20, tells
        // which one matched. "inity" is optional: "info" uses 3 characters, "Infinity" 8.
        const bool infinite = (string->safeCharAt(afterSign) | 0x20) == 'i';
        if (infinite && readWord(string, pos, "inity"))
            count += 5;
        if (consumed)
            *consumed = count + 3;
        const double magnitude =
            infinite ? std::numeric_limits<double>::infinity() : std::numeric_limits<double>::quiet_NaN();
        return negative ? -magnitude : magnitude;
    }

    // Steps over decimal digits, copying them; returns how many there were.
    auto readDigits = [&]() {
        int digits = 0;
        for (;;) {
            IString::Position next = pos;
            const unsigned int c = string->nextChar(next);
            if (c < '0' || c > '9')
                return digits;
            number += static_cast<char>(c);
            pos = next;
            ++digits;
        }
    };

    int digits = readDigits();
    at = pos;
    if (string->nextChar(at) == '.') {
        number += '.';
        pos = at;
        ++count;
        digits += readDigits();
    }
    // Digits on both sides of the point count together: ".5" and "5." have 1, while "." has 0 and
    // raises.
    if (digits == 0)
        raiseDoubleError();
    count += digits;

    at = pos;
    const unsigned int letter = string->nextChar(at);
    if (letter == 'e' || letter == 'E' || letter == 'd' || letter == 'D') {
        pos = at;
        ++count;
        // Marks where the mantissa ends, so "2e+" can be cut back to "2" while its three
        // characters stay counted.
        const size_t mantissaLength = number.size();
        // A "d" is passed on as "e", the exponent letter of the C library's standard form: "1d3"
        // goes on as "1e3".
        number += 'e';
        const unsigned int sign = string->nextChar(at);
        if (sign == '-' || sign == '+') {
            number += static_cast<char>(sign);
            pos = at;
            ++count;
        }
        const int exponentDigits = readDigits();
        count += exponentDigits;
        // An exponent letter without digits is read but adds nothing to the value.
        if (exponentDigits == 0)
            number.resize(mantissaLength);
    }

    const char* point = std::localeconv()->decimal_point;
    if (point && *point && std::strcmp(point, ".") != 0) {
        const size_t dot = number.find('.');
        if (dot != std::string::npos)
            number.replace(dot, 1, point);
    }
    if (consumed)
        *consumed = count;
    return std::atof(number.c_str());
}

double parseDouble(const String& text) {
    int consumed = 0;
    const double value = parseDoublePrefix(text, &consumed);
    if (consumed != text->getLength())
        raiseDoubleError();
    return value;
}

}  // namespace kavu
