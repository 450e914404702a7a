/*
 * Checks what the JSON parser accepts, which variant class each value becomes and the exact error
 * each malformed text raises. Text goes in through parseText as a String, through parseStream as a
 * stream, or through parseFile as a file, and the result is a tree of variants that the tests cast
 * and inspect. The parser skips to the first opening bracket and stops at the matching closing
 * one, so single values are wrapped in a one-element array and read through elementOf. Tables hold
 * the number and error cases, and the error table is run through both the String and the stream
 * route.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "core/errors/CEndOfStreamError.h"
#include "core/errors/CParseError.h"
#include "core/object/Cast.h"
#include "core/object/New.h"
#include "data/json/CJsonParser.h"
#include "data/json/CJsonParserError.h"
#include "data/json/CJsonPrinter.h"
#include "data/json/CVariantArray.h"
#include "data/json/CVariantBoolean.h"
#include "data/json/CVariantDouble.h"
#include "data/json/CVariantInt64.h"
#include "data/json/CVariantMap.h"
#include "data/json/CVariantNull.h"
#include "data/json/CVariantString.h"
#include "data/stream/CStringInStream.h"
#include "tests/support/StringText.h"
#include "tests/support/TempFolder.h"

namespace kavu {
namespace {

P<IVariant> parseText(const std::wstring& text) {
    // The length is passed along, so the end of the text does not depend on a terminator.
    return New<CJsonParser>()->parse(String::fromUTF16(text.c_str(), static_cast<int>(text.size())));
}

// The only element of a one-element array text.
P<IVariant> elementOf(const std::wstring& text) {
    // The brackets are needed: a bare 42 counts as text before the document and ends in an error,
    // as the table of malformed texts shows.
    P<IVariant> parsed = parseText(text);
    CVariantArray* array = cast<CVariantArray>(parsed.get());
    if (!array || array->getCount() != 1)
        return P<IVariant>();
    return array->get(0);
}

// "class: description" of what parsing the text raises, or "no error".
std::string errorOf(const std::wstring& text) {
    // Handlers are tried from top to bottom, so a class derived from another one caught here has
    // to stay above it. An exception of some other class leaves the function and fails the test.
    try {
        parseText(text);
    } catch (const CJsonParserError& error) {
        return std::string("CJsonParserError: ") + error.what();
    } catch (const CParseError& error) {
        return std::string("CParseError: ") + error.what();
    } catch (const CEndOfStreamError& error) {
        return std::string("CEndOfStreamError: ") + error.what();
    }
    return "no error";
}

TEST(CJsonParserTest, EmptyTextIsNull) {
    // A text of no units gives a null result, whereas three spaces raise an error.
    EXPECT_TRUE(parseText(L"").isNull());
}

TEST(CJsonParserTest, SkipsTextAroundTheDocument) {
    // The byte order mark and the words before the first brace are skipped, and the unclosed brace
    // after the document is not read as part of it.
    P<IVariant> parsed = parseText(L"\ufeffname = {\"a\": 1} and more {");
    // The cast gives a bare pointer, so parsed has to stay in scope as long as map is used.
    CVariantMap* map = cast<CVariantMap>(parsed.get());
    ASSERT_NE(nullptr, map);
    EXPECT_EQ(1, map->getInt64(String(L"a"), 0));
}

TEST(CJsonParserTest, LaterMemberOfTheSameNameWins) {
    P<IVariant> parsed = parseText(L"{\"a\":1,\"a\":\"two\"}");
    CVariantMap* map = cast<CVariantMap>(parsed.get());
    ASSERT_NE(nullptr, map);
    // The second member replaces the first, even with a value of another type, and adds no entry.
    EXPECT_EQ(1, map->getCount());
    EXPECT_EQ(L"two", wideTextOf(map->getString(String(L"a"), String(L""))));
}

TEST(CJsonParserTest, NestedStructure) {
    P<IVariant> parsed = parseText(L" { \"list\" : [ 1 , { \"x\" : null } , [ ] ] , \"t\" : true , \"f\" : false } ");
    CVariantMap* map = cast<CVariantMap>(parsed.get());
    ASSERT_NE(nullptr, map);
    P<IVariant> list = map->get(String(L"list"));
    CVariantArray* array = cast<CVariantArray>(list.get());
    ASSERT_NE(nullptr, array);
    ASSERT_EQ(3, array->getCount());
    P<IVariant> inner = array->get(1);
    ASSERT_NE(nullptr, cast<CVariantMap>(inner.get()));
    P<IVariant> innerNull = cast<CVariantMap>(inner.get())->get(String(L"x"));
    // A JSON null inside a document is a CVariantNull object, not a null pointer, so it can be
    // told from a missing member.
    EXPECT_NE(nullptr, cast<CVariantNull>(innerNull.get()));
    // Each default is the opposite of the expected value, so a missing member would fail the
    // check.
    EXPECT_TRUE(map->getBool(String(L"t"), false));
    EXPECT_FALSE(map->getBool(String(L"f"), true));
}

// Integers stay exact within 64 bits; everything else is a correctly rounded double.
struct NumberCase {
    const wchar_t* text;
    // Selects the class the value must have and which of the two values below is compared; the
    // other one is left unused.
    bool integer;
    int64_t integerValue;
    double doubleValue;
};

const double kInf = std::numeric_limits<double>::infinity();

// The spelling decides the class along with the value: 1.0 and 1e1 become integers, while 1e2 and
// 10e-1 stay doubles although they are whole. 9007199254740993 is 2^53 + 1, which a double cannot
// hold, so it shows that integers take no detour through one. 9223372036854775808 is one past
// INT64_MAX and falls over to a double. Exponents too long for any integer type still end in
// infinity or zero.
const NumberCase kNumberCases[] = {
    {L"[1]", true, 1, 0},
    {L"[1.0]", true, 1, 0},
    {L"[1.000001]", false, 0, 1.000001},
    {L"[1.5]", false, 0, 1.5},
    {L"[2.50]", false, 0, 2.5},
    {L"[1e1]", true, 10, 0},
    {L"[1e-0]", true, 1, 0},
    {L"[1e2]", false, 0, 100},
    {L"[1E+2]", false, 0, 100},
    {L"[5e-1]", false, 0, 0.5},
    {L"[10e-1]", false, 0, 1},
    {L"[-0]", true, 0, 0},
    {L"[-0e0]", true, 0, 0},
    {L"[-0E+1]", true, 0, 0},
    {L"[-.5]", false, 0, -0.5},
    {L"[0.1]", false, 0, 0.1},
    {L"[0.30000000000000004]", false, 0, 0.30000000000000004},
    {L"[9007199254740993]", true, 9007199254740993LL, 0},
    {L"[9223372036854775807]", true, INT64_MAX, 0},
    {L"[-9223372036854775808]", true, INT64_MIN, 0},
    {L"[9223372036854775808]", false, 0, 9223372036854775808.0},
    {L"[123456789012345678901234]", false, 0, 1.2345678901234568e23},
    {L"[2.2250738585072014e-308]", false, 0, 2.2250738585072014e-308},
    {L"[4.9406564584124654e-324]", false, 0, 4.9406564584124654e-324},
    {L"[1e-400]", false, 0, 0},
    {L"[1e400]", false, 0, kInf},
    {L"[-1e999]", false, 0, -kInf},
    {L"[1e99999999999999999999999999999]", false, 0, kInf},
    {L"[1e-99999999999999999999999999999]", false, 0, 0},
    {L"[0.000000000000000000000000000001e30]", false, 0, 1},
};

TEST(CJsonParserTest, Numbers) {
    for (const NumberCase& c : kNumberCases) {
        P<IVariant> value = elementOf(c.text);
        if (c.integer) {
            const CVariantInt64* integer = cast<CVariantInt64>(value.get());
            // Asserting the class first makes an equal number of the wrong class fail too.
            ASSERT_NE(nullptr, integer) << wideTextOf(String(c.text));
            EXPECT_EQ(c.integerValue, integer->getValue()) << wideTextOf(String(c.text));
        } else {
            const CVariantDouble* number = cast<CVariantDouble>(value.get());
            ASSERT_NE(nullptr, number) << wideTextOf(String(c.text));
            // The comparison is exact, with no tolerance, so a result one rounding step off fails.
            // It does take -0.0 and 0.0 as equal, which is why the sign has a test of its own.
            EXPECT_EQ(c.doubleValue, number->getValue()) << wideTextOf(String(c.text));
        }
    }
}

TEST(CJsonParserTest, NegativeZeroWithFractionStaysADouble) {
    // A fraction, even one of zeros alone, keeps the value a double, and signbit tells -0.0 from
    // 0.0 where a comparison cannot.
    for (const wchar_t* text : {L"[-0.0]", L"[-0.000e3]", L"[-.0]", L"[-0.0e-2]"}) {
        P<IVariant> value = elementOf(text);
        const CVariantDouble* number = cast<CVariantDouble>(value.get());
        ASSERT_NE(nullptr, number) << wideTextOf(String(text));
        EXPECT_TRUE(std::signbit(number->getValue())) << wideTextOf(String(text));
    }
    // Without a fraction the minus of a zero counts for nothing.
    P<IVariant> scaled = elementOf(L"[-0e5]");
    const CVariantDouble* number = cast<CVariantDouble>(scaled.get());
    ASSERT_NE(nullptr, number);
    EXPECT_FALSE(std::signbit(number->getValue()));
}

TEST(CJsonParserTest, MinusWithoutDigitsIsZero) {
    // A minus followed by a comma reads as the integer 0, while a minus at the very end of the
    // text raises an error.
    P<IVariant> parsed = parseText(L"[-,2]");
    CVariantArray* array = cast<CVariantArray>(parsed.get());
    ASSERT_NE(nullptr, array);
    ASSERT_EQ(2, array->getCount());
    P<IVariant> first = array->get(0);
    EXPECT_EQ(0, castOrThrow<CVariantInt64>(first.get())->getValue());
}

TEST(CJsonParserTest, LongNumbersAreReadInBoundedTime) {
    // The first number is 0.333... times 10^-5. The second is a 1 with 200,000 zeros, scaled by
    // 10^-200000, so it is exactly 1. Digits that are dropped still have to count towards the
    // exponent, or the second result would be far off.
    std::wstring text = L"[0.";
    text.append(200000, L'3');
    text += L"e-5, 1";
    text.append(200000, L'0');
    text += L"e-200000]";
    P<IVariant> parsed = parseText(text);
    CVariantArray* array = cast<CVariantArray>(parsed.get());
    ASSERT_NE(nullptr, array);
    P<IVariant> first = array->get(0);
    P<IVariant> second = array->get(1);
    EXPECT_EQ(3.3333333333333333e-6, castOrThrow<CVariantDouble>(first.get())->getValue());
    EXPECT_EQ(1.0, castOrThrow<CVariantDouble>(second.get())->getValue());
}

// Long arrays and objects are read, cloned and listed in linear time: element after element once
// grew the arrays in steps of ten, and reading and cloning 300,000 numbers took 40 seconds.
TEST(CJsonParserTest, LongArraysAndObjectsAreReadInLinearTime) {
    // The array gets 300,000 sevens and a closing 8, so 300,001 elements. The object gets 100,000
    // numbered keys and the key last, so 100,001.
    const int count = 300000;
    std::wstring text = L"[[";
    for (int i = 0; i < count; ++i)
        text += L"7,";
    text += L"8], {";
    for (int i = 0; i < count / 3; ++i)
        text += L"\"" + std::to_wstring(i) + L"\":0,";
    text += L"\"last\":1}]";
    P<IVariant> parsed = parseText(text);
    CVariantArray* outer = cast<CVariantArray>(parsed.get());
    ASSERT_NE(nullptr, outer);
    P<IVariant> first = outer->get(0);
    // The count and the last element are checked on the clone, so one pass covers both reading and
    // copying.
    P<IVariant> copy = castOrThrow<CVariantArray>(first.get())->clone();
    CVariantArray* array = castOrThrow<CVariantArray>(copy.get());
    ASSERT_EQ(count + 1, array->getCount());
    EXPECT_EQ(8, castOrThrow<CVariantInt64>(array->get(count).get())->getValue());
    P<IVariant> second = outer->get(1);
    P<IArray> keys = castOrThrow<CVariantMap>(second.get())->getKeys();
    EXPECT_EQ(count / 3 + 1, keys->getCount());
}

TEST(CJsonParserTest, NullInAnyCase) {
    // Null is the literal that may be in any case; True is refused in the table of malformed
    // texts.
    for (const wchar_t* text : {L"[null]", L"[NULL]", L"[nULl]"})
        EXPECT_NE(nullptr, cast<CVariantNull>(elementOf(text).get())) << wideTextOf(String(text));
}

TEST(CJsonParserTest, StringEscapes) {
    // The escape letter may be u or U, and the hex digits may be of either case, so the last two
    // escapes give the same letter.
    P<IVariant> value = elementOf(L"[\"\\\"\\/\\\\\\b\\f\\n\\r\\t\\u00e9\\U00E9\"]");
    ASSERT_NE(nullptr, cast<CVariantString>(value.get()));
    EXPECT_EQ(L"\"/\\\b\f\n\r\t\u00e9\u00e9", wideTextOf(cast<CVariantString>(value.get())->getValue()));

    // Raw tabs and line breaks inside a string are taken as they are.
    P<IVariant> raw = elementOf(L"[\"a\tb\nc\"]");
    EXPECT_EQ(L"a\tb\nc", wideTextOf(castOrThrow<CVariantString>(raw.get())->getValue()));

    // Two escapes that form a surrogate pair become one character: D83D and DE00 give U+1F600.
    P<IVariant> pair = elementOf(L"[\"\\ud83d\\ude00\"]");
    EXPECT_EQ(L"\U0001F600", wideTextOf(castOrThrow<CVariantString>(pair.get())->getValue()));

    P<IVariant> lone = elementOf(L"[\"\\ud800x\"]");
    const String loneText = castOrThrow<CVariantString>(lone.get())->getValue().toUTF16();
    // Four bytes are two UTF-16 units: the unpaired D800 and the x after it.
    ASSERT_EQ(4, loneText->getByteLength()) << "the lone unit is kept as it was written";
    EXPECT_EQ(0xD800, loneText.wideChars()[0]);

    P<IVariant> empty = elementOf(L"[\"\"]");
    EXPECT_EQ(L"", wideTextOf(castOrThrow<CVariantString>(empty.get())->getValue()));
}

// Malformed texts: each gives its own clear error, never a crash or a hang.
struct ErrorCase {
    // Where the text is cut decides the error: [1 ends inside a number, while [1 with a space
    // after it ends in the search for the next token. In [012] the number ends after its leading
    // zero, so the parser wants a bracket and finds 1.
    const wchar_t* text;
    const char* error;
};

// Class and message are compared letter for letter, spelling included, so a change to a parser
// message has to be repeated here.
const ErrorCase kErrorCases[] = {
    {L"   ", "CParseError: unexpected end of stream"},
    {L"42", "CParseError: unexpected end of stream"},
    {L"[012]", "CParseError: exspected char not found: exspected: ]  found: 1"},
    {L"[1 2]", "CParseError: exspected char not found: exspected: ]  found: 2"},
    {L"[1,]", "CJsonParserError: unknown object for parse value"},
    {L"[@]", "CJsonParserError: unknown object for parse value"},
    {L"{\"a\":1,}", "CParseError: exspected char not found: exspected: \"  found: }"},
    {L"{1:2}", "CParseError: exspected char not found: exspected: \"  found: 1"},
    {L"{\"a\" 1}", "CParseError: exspected char not found: exspected: :  found: 1"},
    {L"{", "CParseError: end of stream found while advancing ignored chars"},
    {L"{\"a\"", "CParseError: end of stream found while advancing ignored chars"},
    // A number cut off by the end of the text, as a cut string.
    {L"[1", "CParseError: unexpected end of stream"},
    {L"[-", "CParseError: unexpected end of stream"},
    {L"[1.", "CParseError: unexpected end of stream"},
    {L"[1e", "CParseError: unexpected end of stream"},
    {L"[0", "CParseError: unexpected end of stream"},
    {L"[-0.5e+", "CParseError: unexpected end of stream"},
    {L"{\"a\":12", "CParseError: unexpected end of stream"},
    {L"[1 ", "CParseError: end of stream found while advancing ignored chars"},
    {L"[True]", "CJsonParserError: could not parse boolean value"},
    {L"[fals]", "CJsonParserError: could not parse boolean value"},
    {L"[tru", "CEndOfStreamError: Unexpected end of data stream."},
    {L"[\"\\q\"]", "CJsonParserError: unknown char in excaped string: q"},
    {L"[\"\\u12G4\"]", "CJsonParserError: could not parse unicode escaped string"},
    {L"[\"\\u12", "CJsonParserError: stream size to small for reading unicode char"},
    {L"[\"abc", "CParseError: unexpected end of stream"},
    {L"[\"abc\\", "CJsonParserError: unexspected end of stream"},
    {L"[nul]", "CJsonParserError: exspected char not found: exspected: l  found: ]"},
    {L"[nu", "CJsonParserError: unexpected end of stream"},
};

TEST(CJsonParserTest, MalformedTexts) {
    for (const ErrorCase& c : kErrorCases)
        EXPECT_EQ(c.error, errorOf(c.text)) << wideTextOf(String(c.text));
}

// A String's text is read from its units, a stream's unit by unit: both read every document, and
// fail on every malformed one, alike.
TEST(CJsonParserTest, TextsAndStreamsReadAlike) {
    // Takes the stream route through the parser, to set against parseText, which takes the String
    // route.
    auto fromStream = [](const std::wstring& text) {
        return New<CJsonParser>()->parseStream(New<CStringInStream>(text.c_str()));
    };
    for (const ErrorCase& c : kErrorCases) {
        std::string error = "no error";
        try {
            fromStream(c.text);
        } catch (const CJsonParserError& e) {
            error = std::string("CJsonParserError: ") + e.what();
        } catch (const CParseError& e) {
            error = std::string("CParseError: ") + e.what();
        } catch (const CEndOfStreamError& e) {
            error = std::string("CEndOfStreamError: ") + e.what();
        }
        EXPECT_EQ(c.error, error) << wideTextOf(String(c.text));
    }
    const wchar_t* documents[] = {
        L"[\"plain\", \"a\\\"b\\\\c\", \"\\u00e9\\n\", \"\", true, false, null, NULL, -0.0, 12, 1.5e300]",
        L"{\"k\": {\"k\": 1, \"j\": [\"k\"]}, \"j\": {\"k\": 2}, \"k\": 3, \"\\u006b\": 4}",
        L"junk [ \"\\ud83d\\ude00 raw \t tab\", {} , [] ] more",
    };
    for (const wchar_t* document : documents) {
        const P<IVariant> text = parseText(document);
        const P<IVariant> stream = fromStream(document);
        ASSERT_TRUE(text && stream) << wideTextOf(String(document));
        // Both trees are printed in the compact form and the texts compared, which checks
        // structure and values at every depth at once.
        EXPECT_EQ(wideTextOf(printJson(stream.get(), false)), wideTextOf(printJson(text.get(), false)))
            << wideTextOf(String(document));
    }
    // Keys of the same text are one key, in every map of the document: the last value stays.
    P<CVariantMap> map = castOrThrow<CVariantMap>(parseText(documents[1]).get());
    EXPECT_EQ(4, map->getInt64(String(L"k"), 0));
    EXPECT_EQ(2, map->getMap(String(L"j"), nullptr)->getInt64(String(L"k"), 0));
    EXPECT_EQ(2, map->getCount());
}

TEST(CJsonParserTest, DeepNestingIsRefused) {
    // None of these brackets is closed, so this message also shows that the depth limit strikes
    // before the end of the text is reached.
    EXPECT_EQ("CJsonParserError: nesting deeper than 512 levels", errorOf(std::wstring(100000, L'[')));
    std::wstring nested;
    for (int i = 0; i < 50000; ++i)
        nested += L"{\"a\":";
    EXPECT_EQ("CJsonParserError: nesting deeper than 512 levels", errorOf(nested));
    // 512 levels are the deepest that pass, so this case and the ones above hold the limit from
    // both sides.
    std::wstring deepest = std::wstring(512, L'[') + std::wstring(512, L']');
    EXPECT_EQ("no error", errorOf(deepest));
}

TEST(CJsonParserTest, StreamIsReadUpToTheClosingBracketOnly) {
    P<CStringInStream> stream = New<CStringInStream>(L"junk[1, 2]{\"rest\":0}");
    P<CJsonParser> parser = New<CJsonParser>();
    P<IVariant> first = parser->parseStream(stream);
    ASSERT_NE(nullptr, cast<CVariantArray>(first.get()));
    // The position is counted in bytes: junk[1, 2] has 10 units of two bytes each, so the stream
    // stands at 20, right at the brace where the second call starts.
    EXPECT_EQ(2 * 10, stream->getPosition());
    P<IVariant> second = parser->parseStream(stream);
    ASSERT_NE(nullptr, cast<CVariantMap>(second.get()));
    EXPECT_TRUE(stream->isEndOfStream());
}

TEST(CJsonParserTest, FilesAreUTF8WithOrWithoutMark) {
    test::TempFolder folder;
    folder.write(L"plain.json", "{\"k\": \"\xC3\xA9\"}");
    folder.write(L"marked.json", "\xEF\xBB\xBF{\"k\": \"\xC3\xA9\"}");
    // Starts with the mark FF FE, so it is UTF-16 with the low byte first. The length is given
    // because the text has zero bytes inside: 2 for the mark and 18 for nine units.
    folder.write(L"wide.json", std::string("\xFF\xFE{\0\"\0k\0\"\0:\0\"\0\xE9\0\"\0}\0", 20));
    for (const wchar_t* name : {L"plain.json", L"marked.json", L"wide.json"}) {
        P<IVariant> parsed = New<CJsonParser>()->parseFile(folder.uriOf(name));
        CVariantMap* map = cast<CVariantMap>(parsed.get());
        ASSERT_NE(nullptr, map) << wideTextOf(String(name));
        EXPECT_EQ(L"\u00e9", wideTextOf(map->getString(String(L"k"), String(L"")))) << wideTextOf(String(name));
    }
}

}  // namespace
}  // namespace kavu
