/*
 * Reads JSON by recursive descent over UTF-16 units that the base class hands out through peek and
 * advance. The public methods begin an input, parseDocument looks for the outermost bracket, and
 * parseValue picks a reader by the first unit; the object and array readers call back into it.
 * Numbers take two steps: scanNumber only records the text's parts, and numberOf then chooses
 * integer or double. The key table, the element stack, the depth and the string buffer are
 * members, so one parser can read only one document at a time.
 */
#include "data/json/CJsonParser.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "core/errors/CParseError.h"
#include "core/object/New.h"
#include "data/json/CJsonParserError.h"
#include "data/json/CVariantArray.h"
#include "data/json/CVariantBoolean.h"
#include "data/json/CVariantDouble.h"
#include "data/json/CVariantInt64.h"
#include "data/json/CVariantMap.h"
#include "data/json/CVariantNull.h"
#include "data/json/CVariantString.h"
#include "data/json/QuickDoubles.h"
#include "data/text/CStringFormat.h"
#include "data/text/CTextFileReader.h"
#include "data/text/RoundTripDouble.h"

namespace kavu {

namespace {

// Significant digits kept for the conversion of a double: more than the 768 a double can ever need
// to be rounded correctly; a dropped tail only tells whether anything non-zero followed.
const size_t kMaxSignificantDigits = 800;
// Exponents beyond this give zero or infinity anyway; reading stops growing the value here.
const int64_t kExponentLimit = 100000000;
// Up to this many significant digits a number is below 2^53, a double exactly.
const size_t kMostQuickDigits = 15;

}  // namespace

P<IVariant> CJsonParser::parse(const String& text) {
    if (text->getLength() == 0)
        return P<IVariant>();
    beginText(text.toUTF16());
    return parseDocument();
}

// An empty file ends as a null result, because the text goes through parse. parseStream has no
// such shortcut and goes straight to looking for a bracket.
P<IVariant> CJsonParser::parseFile(P<IURI> uri) {
    P<CTextFileReader> reader = New<CTextFileReader>(uri, CTextFileReader::ENCODING_UTF8);
    return parse(reader->getText());
}

P<IVariant> CJsonParser::parseStream(P<IInStream> stream) {
    beginInput(stream);
    return parseDocument();
}

String CJsonParser::keyOf(const wchar_t* begin, const wchar_t* end) {
    const int length = static_cast<int>(end - begin);
    if (length > kMaxSharedKeyUnits)
        return String::fromUTF16(begin, length);
    // The lookup uses a view of the input units, so a key seen before costs no new String.
    const auto found = m_keys.find(std::wstring_view(begin, static_cast<size_t>(length)));
    if (found != m_keys.end())
        return found->second;
    const String key = String::fromUTF16(begin, length);
    // The stored view covers the new key's own units, not the input's, so the entry does not
    // depend on the input buffer. Once the table is full, further new keys are still returned but
    // no longer remembered.
    if (m_keys.size() < kMaxSharedKeys)
        m_keys.emplace(std::wstring_view(key.wideChars(), static_cast<size_t>(length)), key);
    return key;
}

// Makes the variant on first use and keeps it in the member passed as shared, which parseDocument
// clears between documents.
P<IVariant> CJsonParser::literal(P<IVariant>& shared, P<IVariant> (*make)()) {
    if (!shared)
        shared = make();
    return shared;
}

// Sharing clears on entry and again on every way out, exceptions included, so elements that a
// failed array left in m_items cannot end up in the next document.
P<IVariant> CJsonParser::parseDocument() {
    // What one document shares is dropped when it is done, or before the next one after an error.
    struct Sharing {
        explicit Sharing(CJsonParser& parser) : parser(parser) { clear(); }
        ~Sharing() { clear(); }
        void clear() {
            parser.m_keys.clear();
            parser.m_items.clear();
            parser.m_true = nullptr;
            parser.m_false = nullptr;
            parser.m_null = nullptr;
        }
        CJsonParser& parser;
    } sharing(*this);
    // An exception skips the decrements in parseObject and parseArray, so the depth must start
    // over here.
    m_depth = 0;
    P<IVariant> result;
    // The loop ends only at an opening bracket or by an exception from the unit-level steps. A
    // bare value such as 12 is therefore skipped like any other leading text, and a bracket inside
    // leading text already starts the document.
    for (;;) {
        const wchar_t unit = peek();
        if (unit == L'{') {
            result = parseObject();
            break;
        }
        if (unit == L'[') {
            result = parseArray();
            break;
        }
        advance(1);
    }
    return result;
}

void CJsonParser::enterNesting() {
    // Level 512 is accepted and the 513th throws. Callers lower m_depth again on each successful
    // return.
    if (++m_depth > kMaxDepth) {
        CStringFormat format(String("nesting deeper than %d levels"));
        format.doInt(kMaxDepth, true);
        throw CJsonParserError(format.getResult());
    }
}

// The deciding unit is only peeked at, so the chosen reader still finds it as its own first unit.
P<IVariant> CJsonParser::parseValue() {
    skipWhitespace();
    const wchar_t unit = peek();
    switch (unit) {
    case L'"': return parseString();
    case L't':
    case L'T':
    case L'f':
    case L'F': return parseBoolean();
    case L'n':
    case L'N': return parseNull();
    case L'[': return parseArray();
    case L'{': return parseObject();
    default:
        if (unit == L'-' || (unit >= L'0' && unit <= L'9'))
            return parseNumber();
        throw CJsonParserError(String("unknown object for parse value"));
    }
}

P<IVariant> CJsonParser::parseObject() {
    enterNesting();
    skipWhitespace();
    expect(L'{');
    P<CVariantMap> map = New<CVariantMap>();
    skipWhitespace();
    if (peek() == L'}') {
        advance(1);
        --m_depth;
        return map;
    }
    for (;;) {
        skipWhitespace();
        const String key = parseStringText(true);
        skipWhitespace();
        expect(L':');
        skipWhitespace();
        P<IVariant> value = parseValue();
        map->set(key, value);
        skipWhitespace();
        if (peek() != L',')
            break;
        // After a comma the loop requires another key, so {"a":1,} fails at the missing quote
        // instead of ending the object.
        advance(1);
    }
    skipWhitespace();
    expect(L'}');
    --m_depth;
    return map;
}

P<IVariant> CJsonParser::parseArray() {
    enterNesting();
    skipWhitespace();
    expect(L'[');
    skipWhitespace();
    P<CVariantArray> array = New<CVariantArray>();
    if (peek() == L']') {
        advance(1);
        --m_depth;
        return array;
    }
    // Gathered first on the stack that every array of the document shares, and added at once, so
    // that long arrays are read in linear time and each array's storage is allocated once.
    const size_t base = m_items.size();
    m_items.push_back(parseValue());
    skipWhitespace();
    while (peek() == L',') {
        advance(1);
        m_items.push_back(parseValue());
        skipWhitespace();
    }
    expect(L']');
    const auto first = m_items.begin() + static_cast<std::ptrdiff_t>(base);
    array->addAll(std::vector<P<IVariant>>(std::make_move_iterator(first), std::make_move_iterator(m_items.end())));
    // The moved-from entries must go before returning, or the enclosing array would take them for
    // its own elements.
    m_items.erase(first, m_items.end());
    --m_depth;
    return array;
}

P<IVariant> CJsonParser::parseString() {
    return New<CVariantString>(parseStringText(false));
}

// The key flag matters only on the direct path below: a key with escapes, or one read when
// textUnits gives null, gets a String of its own.
String CJsonParser::parseStringText(bool key) {
    skipWhitespace();
    expect(L'"');
    if (peek() == L'"') {
        advance(1);
        return String::fromUTF16(L"", 0);
    }
    // The buffer is a member so that its capacity can be reused. Strings do not nest, so no other
    // string can be using it meanwhile.
    std::wstring& text = m_escapedText;
    text.clear();
    // From a text in memory, the units up to the first quote or backslash are taken at once: a
    // string without escapes is made from them directly.
    if (const wchar_t* units = textUnits()) {
        const wchar_t* end = textEnd();
        const wchar_t* stop = units;
        while (stop != end && *stop != L'"' && *stop != L'\\')
            ++stop;
        if (stop != end && *stop == L'"') {
            skipTextTo(stop + 1);
            return key ? keyOf(units, stop) : String::fromUTF16(units, static_cast<int>(stop - units));
        }
        // At a backslash the units before it are kept and reading resumes on the backslash itself:
        // for ab\n the buffer starts as "ab". When neither a quote nor a backslash was found
        // nothing is skipped, and the loop below meets the end itself.
        if (stop != end) {
            text.assign(units, stop);
            skipTextTo(stop);
        }
    }
    bool escaped = false;
    // At the top of each round the next unit is never the closing quote: the empty string has
    // returned already, and the test at the bottom stops before the quote.
    for (;;) {
        const wchar_t unit = peek();
        advance(1);
        if (escaped) {
            escaped = false;
            switch (unit) {
            case L'"':
            case L'/':
            case L'\\': text += unit; break;
            case L'u':
            case L'U': text += parseUnicodeEscape(); break;
            case L'b': text += wchar_t(0x08); break;
            case L'f': text += wchar_t(0x0C); break;
            case L'n': text += L'\n'; break;
            case L'r': text += L'\r'; break;
            case L't': text += L'\t'; break;
            default: {
                const wchar_t unitText[2] = {unit, 0};
                CStringFormat format(String("unknown char in excaped string: %s"));
                format.doString(String::fromUTF16(unitText, 1));
                throw CJsonParserError(format.getResult());
            }
            }
        } else if (unit == L'\\') {
            escaped = true;
            if (isAtEnd())
                throw CJsonParserError(String("unexspected end of stream"));
            // Skips the closing-quote test below, so that the quote in \" is taken as text.
            continue;
        } else {
            text += unit;
        }
        if (peek() == L'"')
            break;
    }
    expect(L'"');
    return String::fromUTF16(text.c_str(), static_cast<int>(text.size()));
}

// Starts behind the "u" and takes exactly four hexadecimal digits in either case: 00e9 gives 14 *
// 16 + 9 = 233. Four digits cannot exceed 0xFFFF, so the result fits one unit.
wchar_t CJsonParser::parseUnicodeEscape() {
    wchar_t digits[4];
    if (readUnits(digits, 4) < 4)
        throw CJsonParserError(String("stream size to small for reading unicode char"));
    unsigned int value = 0;
    for (wchar_t digit : digits) {
        unsigned int nibble;
        if (digit >= L'0' && digit <= L'9')
            nibble = digit - L'0';
        else if (digit >= L'A' && digit <= L'F')
            nibble = digit - L'A' + 10;
        else if (digit >= L'a' && digit <= L'f')
            nibble = digit - L'a' + 10;
        else
            throw CJsonParserError(String("could not parse unicode escaped string"));
        value = value * 16 + nibble;
    }
    return static_cast<wchar_t>(value);
}

P<IVariant> CJsonParser::parseNumber() {
    return numberOf(scanNumber());
}

CJsonParser::NumberText CJsonParser::scanNumber() {
    NumberText number;
    if (peek() == L'-') {
        advance(1);
        number.negative = true;
    }
    auto addDigit = [&number](wchar_t unit, bool beforePoint) {
        if (number.digits.empty() && unit == L'0')
            return;
        if (number.digits.size() < kMaxSignificantDigits)
            number.digits += static_cast<char>(unit);
        else if (unit != L'0')
            number.droppedNonZero = true;
        // Counted even when the digit itself was dropped, because the count fixes the size of the
        // number.
        if (beforePoint)
            ++number.integerDigits;
    };

    // A leading zero stands alone: digits after it are not part of the number.
    if (isZero()) {
        advance(1);
    } else if (isNonZeroDigit()) {
        while (isDigit()) {
            addDigit(peek(), true);
            advance(1);
        }
    }
    if (!isAtEnd() && peek() == L'.') {
        advance(1);
        number.hasFraction = true;
        while (isDigit()) {
            const wchar_t unit = peek();
            advance(1);
            if (unit != L'0')
                number.nonZeroFraction = true;
            // Only zeros before the first significant digit are counted here: 0.0025 gives two
            // such zeros and the digits "25", while the 0 in 10.05 is stored as a digit.
            if (number.digits.empty() && unit == L'0')
                ++number.leadingFractionZeros;
            else
                addDigit(unit, false);
        }
    }
    if (!isAtEnd() && (peek() == L'e' || peek() == L'E')) {
        advance(1);
        if (!isAtEnd() && peek() == L'-') {
            advance(1);
            number.negativeExponent = true;
        }
        if (!isAtEnd() && peek() == L'+')
            advance(1);
        while (isDigit()) {
            // Later digits are still consumed once the limit is reached, but the value stays below
            // 1000000000, so the sums in numberOf cannot overflow.
            if (number.exponent < kExponentLimit)
                number.exponent = number.exponent * 10 + digitValue(peek());
            advance(1);
        }
    }

    // A number always has something behind it in a whole text (a separator or a closing bracket):
    // the end here means the text was cut off inside the number.
    if (isAtEnd())
        throw CParseError(String("unexpected end of stream"));
    return number;
}

P<IVariant> CJsonParser::numberOf(const NumberText& number) {
    const std::string& digits = number.digits;
    const bool negative = number.negative;
    const int64_t exponent = number.exponent;
    // An integer when nothing after the point counts and the exponent keeps the value whole (1e1 is
    // 10; larger exponents make doubles), as long as the value fits 64 bits. Only a zero with a
    // fraction keeps its minus ("-0.0"); "-0" and "-0e0" are the integer 0.
    const bool whole = !number.nonZeroFraction && (exponent == 0 || (exponent == 1 && !number.negativeExponent));
    const bool negativeZero = negative && digits.empty() && number.hasFraction;
    if (whole && !negativeZero && !number.droppedNonZero) {
        // The fraction is all zeros: only the integer digits count.
        uint64_t magnitude = 0;
        // The largest unsigned 64-bit value has 20 digits. The bound also keeps the index inside
        // digits, which can be shorter than integerDigits when trailing zeros were dropped.
        bool fits = number.integerDigits <= 20;
        for (int64_t i = 0; fits && i < number.integerDigits; ++i) {
            const uint64_t digit = static_cast<uint64_t>(digits[static_cast<size_t>(i)] - '0');
            // Tests before multiplying, since unsigned arithmetic would wrap silently.
            if (magnitude > (UINT64_MAX - digit) / 10)
                fits = false;
            else
                magnitude = magnitude * 10 + digit;
        }
        if (fits && exponent == 1) {
            if (magnitude > UINT64_MAX / 10)
                fits = false;
            else
                magnitude *= 10;
        }
        // The negative range reaches one further: -9223372036854775808 is an integer, while
        // 9223372036854775808 becomes a double.
        const uint64_t limit = negative ? uint64_t(INT64_MAX) + 1 : uint64_t(INT64_MAX);
        if (fits && magnitude <= limit) {
            const int64_t value = negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
            return New<CVariantInt64>(value);
        }
    }

    // value = 0.digits x 10^(integerDigits - leadingFractionZeros + exponent)
    if (digits.empty())
        return New<CVariantDouble>(negativeZero ? -0.0 : 0.0);
    const int64_t signedExponent = number.negativeExponent ? -exponent : exponent;
    if (!number.droppedNonZero) {
        // Trailing zeros only move the point; few enough digits convert in one exact step.
        size_t significant = digits.size();
        // Stops at the first digit at the latest, since digits is not empty here and never starts
        // with a zero.
        while (digits[significant - 1] == '0')
            --significant;
        if (significant <= kMostQuickDigits) {
            uint64_t value = 0;
            for (size_t i = 0; i < significant; ++i)
                value = value * 10 + static_cast<uint64_t>(digits[i] - '0');
            // Places the point behind the stripped digits: 1.50 gives value 15 and scale 1 - 0 + 0
            // - 2 = -1, and 0.0025 gives 25 with scale -4.
            const int64_t scale =
                number.integerDigits - number.leadingFractionZeros + signedExponent - static_cast<int64_t>(significant);
            double result;
            if (scale >= INT32_MIN && scale <= INT32_MAX &&
                quickDoubles::quickDecimalToDouble(value, static_cast<int>(scale), negative, &result))
                return New<CVariantDouble>(result);
        }
    }
    // The general path, also taken when the quick conversion declines. The number is respelled as
    // an integer with an exponent: 0.12345678901234567 becomes "12345678901234567e-17".
    std::string text = negative ? "-" : "";
    text += digits;
    // One extra digit stands for the whole dropped tail. It puts the value just above the kept
    // digits, so that a tie is not rounded as if it were exact; kept counts it too, which leaves
    // the scale right.
    if (number.droppedNonZero)
        text += '1';
    const int64_t kept = static_cast<int64_t>(digits.size()) + (number.droppedNonZero ? 1 : 0);
    const int64_t scale = number.integerDigits - number.leadingFractionZeros + signedExponent - kept;
    text += 'e';
    text += std::to_string(scale);
    return New<CVariantDouble>(asciiToDouble(text.c_str()));
}

// Four units cover "true" whole and "false" up to its last letter, which is checked separately.
// The comparison is in lower case, so "True" arrives here from parseValue and is refused.
P<IVariant> CJsonParser::parseBoolean() {
    peek();
    wchar_t word[4];
    readUnitsFully(word, 4);
    if (word[0] == L't' && word[1] == L'r' && word[2] == L'u' && word[3] == L'e')
        return literal(m_true, [] { return P<IVariant>(New<CVariantBoolean>(true)); });
    if (word[0] == L'f' && word[1] == L'a' && word[2] == L'l' && word[3] == L's' && !isAtEnd() && peek() == L'e') {
        advance(1);
        return literal(m_false, [] { return P<IVariant>(New<CVariantBoolean>(false)); });
    }
    throw CJsonParserError(String("could not parse boolean value"));
}

P<IVariant> CJsonParser::parseNull() {
    try {
        expectIgnoreCase(L'n');
        expectIgnoreCase(L'u');
        expectIgnoreCase(L'l');
        expectIgnoreCase(L'l');
    } catch (const CParseError& error) {
        // A misspelled null is reported under the JSON parser's own error type, with the
        // description unchanged.
        throw CJsonParserError(error.getDescription());
    }
    return literal(m_null, [] { return P<IVariant>(New<CVariantNull>()); });
}

}  // namespace kavu
