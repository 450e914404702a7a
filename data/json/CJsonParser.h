// CJsonParser: reads JSON text into a variant tree (objects become CVariantMap, arrays CVariantArray,
// strings CVariantString, numbers CVariantInt64 or CVariantDouble, the literals CVariantBoolean and
// CVariantNull). The JSON value store reads its files with it.
//
// Its grammar is JSON with a few allowances: any text before the first "{" or "[" is skipped and
// whatever follows the closing bracket is not read; null is read in any letter case; a string may
// hold raw control characters. A number without a fraction or exponent (or with an exponent of 1,
// or a fraction of zeros) that fits 64 bits is an integer, exactly; every other number is a
// correctly rounded double, with exponents of any size read in bounded time. Nesting is limited to
// kMaxDepth levels, so no text can exhaust the stack.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/object/P.h"
#include "core/text/String.h"
#include "data/json/CParserBase.h"
#include "data/json/IVariant.h"
#include "data/stream/IInStream.h"
#include "data/uri/IURI.h"

namespace kavu {

class CJsonParser : public CParserBase {
public:
    static const int kMaxDepth = 512;

    // Null for an empty text, without error.
    P<IVariant> parse(const String& text);
    // The whole file through the text file reader; a file without byte-order mark is read as UTF-8.
    P<IVariant> parseFile(P<IURI> uri);
    // Every error ends the parse: CJsonParserError, CParseError (from the unit-level steps) or the
    // stream's CEndOfStreamError; nothing partial is returned.
    P<IVariant> parseStream(P<IInStream> stream);

protected:
    P<IVariant> parseValue();
    P<IVariant> parseObject();
    P<IVariant> parseArray();
    P<IVariant> parseString();
    P<IVariant> parseNumber();
    P<IVariant> parseBoolean();
    P<IVariant> parseNull();
    wchar_t parseUnicodeEscape();

private:
    // What the text of a number says, read without converting anything: its sign, its significant
    // digits (without leading zeros, as many as a correctly rounded double needs), how many of those come
    // before the point, and its exponent.
    struct NumberText {
        bool negative = false;
        std::string digits;
        int64_t integerDigits = 0;
        // A digit other than 0 came after the kept significant digits.
        bool droppedNonZero = false;
        // Zeros after the point before the first significant digit: they only move the point.
        int64_t leadingFractionZeros = 0;
        bool hasFraction = false;
        bool nonZeroFraction = false;
        bool negativeExponent = false;
        int64_t exponent = 0;
    };

    // Reads a number's text up to the first unit that is not part of it.
    NumberText scanNumber();
    // The integer or double the text stands for.
    static P<IVariant> numberOf(const NumberText& number);
    // The document of the input begun: text before the first "{" or "[" is skipped.
    P<IVariant> parseDocument();
    // A key's text is shared by the keys of the same text in one document.
    String parseStringText(bool key);
    String keyOf(const wchar_t* begin, const wchar_t* end);
    // The variants of true, false and null are immutable: one of each serves a whole document.
    static P<IVariant> literal(P<IVariant>& shared, P<IVariant> (*make)());
    void enterNesting();

    // Keys up to this length are shared, up to this many different ones per document.
    static const int kMaxSharedKeyUnits = 64;
    static const size_t kMaxSharedKeys = 4096;

    int m_depth = 0;
    // The shared keys by their text, which the keys themselves hold.
    std::unordered_map<std::wstring_view, String> m_keys;
    // The elements of the arrays being read, innermost last.
    std::vector<P<IVariant>> m_items;
    // The text of the string being read, when it has escapes.
    std::wstring m_escapedText;
    P<IVariant> m_true;
    P<IVariant> m_false;
    P<IVariant> m_null;
};

}  // namespace kavu
