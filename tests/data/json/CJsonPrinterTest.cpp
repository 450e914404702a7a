/*
 * Checks the text the JSON printer makes from variant trees, in a compact and an indented layout.
 * Most tests build a small tree by hand and compare the whole output, so a change in spacing,
 * order or escaping shows up at once. The round-trip test sends its output back through the
 * parser, so the number forms of the printer and the reading rules of the parser have to be
 * changed together.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "core/object/Cast.h"
#include "core/object/New.h"
#include "data/json/CJsonParser.h"
#include "data/json/CJsonPrinter.h"
#include "data/json/CVariantArray.h"
#include "data/json/CVariantBoolean.h"
#include "data/json/CVariantDouble.h"
#include "data/json/CVariantInt64.h"
#include "data/json/CVariantMap.h"
#include "data/json/CVariantNull.h"
#include "data/json/CVariantString.h"
#include "tests/support/StringText.h"

namespace kavu {
namespace {

P<CVariantMap> sampleMap() {
    // The key b goes in before a, so the layouts below also show the members sorted by key.
    P<CVariantMap> map = New<CVariantMap>();
    P<CVariantArray> list = New<CVariantArray>();
    list->add(New<CVariantBoolean>(true));
    map->set(String(L"b"), list);
    map->setInt64(String(L"a"), 1);
    return map;
}

TEST(CJsonPrinterTest, CompactAndPrettyLayouts) {
    P<CVariantMap> map = sampleMap();
    EXPECT_EQ(L"{\"a\":1,\"b\":[true]}", wideTextOf(printJson(map, false)));
    // The indented form adds one tab per level and a space after each colon; the compact form has
    // neither.
    EXPECT_EQ(L"{\n\t\"a\": 1,\n\t\"b\": [\n\t\ttrue\n\t]\n}", wideTextOf(printJson(map, true)));
}

TEST(CJsonPrinterTest, EmptyContainers) {
    EXPECT_EQ(L"{}", wideTextOf(printJson(New<CVariantMap>(), false)));
    // An empty container still gets its two line breaks in the indented form, which leaves a blank
    // line between the brackets.
    EXPECT_EQ(L"{\n\n}", wideTextOf(printJson(New<CVariantMap>(), true)));
    EXPECT_EQ(L"[\n\n]", wideTextOf(printJson(New<CVariantArray>(), true)));
    P<CVariantMap> outer = New<CVariantMap>();
    outer->set(String(L"e"), New<CVariantArray>());
    // The blank line gets no tabs, but the closing bracket is indented to the level of its member.
    EXPECT_EQ(L"{\n\t\"e\": [\n\n\t]\n}", wideTextOf(printJson(outer, true)));
}

TEST(CJsonPrinterTest, EscapesOnlyTheSevenCharacters) {
    P<CVariantMap> map = New<CVariantMap>();
    // Key and value go through the same escaping. The slash, the control character 01 and the
    // accented letter come out as they are.
    map->set(String(L"q\"b\\t\t"), New<CVariantString>(String(L"\b\f\n\r/\x01\u00e9")));
    EXPECT_EQ(L"{\"q\\\"b\\\\t\\t\":\"\\b\\f\\n\\r/\x01\u00e9\"}", wideTextOf(printJson(map, false)));
}

// A NUL would end the text where the file is read back, so it is the one character written as \u0000.
TEST(CJsonPrinterTest, ANulIsWrittenAsAnEscape) {
    // The length 3 is passed below because a count up to the terminator would stop after the a.
    const wchar_t raw[] = L"a\0b";
    P<CVariantMap> map = New<CVariantMap>();
    map->set(String::fromUTF16(raw, 3), New<CVariantString>(String::fromUTF16(raw, 3)));
    EXPECT_EQ(L"{\"a\\u0000b\":\"a\\u0000b\"}", wideTextOf(printJson(map, false)));
}

TEST(CJsonPrinterTest, ScalarsAndNonVariants) {
    EXPECT_EQ(L"-5", wideTextOf(printJson(New<CVariantInt64>(-5), false)));
    EXPECT_EQ(L"null", wideTextOf(printJson(New<CVariantNull>(), false)));
    // A null pointer gives a null String, unlike a CVariantNull, which prints as the word null.
    EXPECT_TRUE(printJson(nullptr, false)->isNull());
    EXPECT_TRUE(New<CJsonPrinter>(false)->print(nullptr)->isNull());
}

// Doubles carry every digit they need, and values without a JSON form stay readable.
struct DoubleCase {
    double value;
    const wchar_t* text;
};

// A whole number such as 3.0 loses its fraction, but -0.0 keeps it, because the parser reads -0 as
// the integer 0 and would lose the sign. Infinity is written as 1e999, which is too large for a
// double and so reads back as infinity. NaN becomes null and does not come back as a number.
const DoubleCase kDoubleCases[] = {
    {0.5, L"0.5"},
    {3.0, L"3"},
    {0.1, L"0.1"},
    {3.141592653589793, L"3.141592653589793"},
    {1e-7, L"1e-07"},
    {1e300, L"1e+300"},
    {-0.0, L"-0.0"},
    {std::numeric_limits<double>::infinity(), L"1e999"},
    {-std::numeric_limits<double>::infinity(), L"-1e999"},
    {std::numeric_limits<double>::quiet_NaN(), L"null"},
};

TEST(CJsonPrinterTest, DoubleTexts) {
    for (const DoubleCase& c : kDoubleCases)
        EXPECT_EQ(c.text, wideTextOf(printJson(New<CVariantDouble>(c.value), false))) << c.text;
}

TEST(CJsonPrinterTest, PrintedDoublesReadBackExactly) {
    // The list has both ends of the double range, a negative zero and infinity. NaN is left out,
    // since it is printed as null.
    const double values[] = {0.1,
                             1.0 / 3,
                             2.0 / 3,
                             123456.789e-300,
                             4.9406564584124654e-324,
                             1.7976931348623157e308,
                             -2.5e-5,
                             9007199254740993.0,
                             1e21,
                             0.30000000000000004,
                             -0.0,
                             std::numeric_limits<double>::infinity()};
    for (double value : values) {
        // The array is needed for the way back, as the parser does not take a bare number for a
        // document.
        P<CVariantArray> list = New<CVariantArray>();
        list->add(New<CVariantDouble>(value));
        const String text = printJson(list, false);
        P<IVariant> parsed = New<CJsonParser>()->parse(text);
        CVariantArray* back = cast<CVariantArray>(parsed.get());
        ASSERT_NE(nullptr, back);
        P<IVariant> element = back->get(0);
        double read;
        // A whole double can be printed without a fraction, as 3.0 is as 3, and then comes back as
        // an integer, so both classes are accepted here.
        if (const CVariantDouble* number = cast<CVariantDouble>(element.get()))
            read = number->getValue();
        else
            read = static_cast<double>(castOrThrow<CVariantInt64>(element.get())->getValue());
        // Comparing the bytes tells -0.0 from 0.0, which the == operator takes as equal.
        EXPECT_EQ(0, std::memcmp(&value, &read, sizeof(double))) << wideTextOf(text);
    }
}

// A text far longer than the printer's first buffer comes out whole, unit for unit.
TEST(CJsonPrinterTest, LongTextsArePrintedWhole) {
    P<CVariantArray> list = New<CVariantArray>();
    std::wstring expected = L"[";
    for (int i = 0; i < 5000; ++i) {
        const std::wstring item = L"item " + std::to_wstring(i) + L"\u00e9\n";
        list->add(New<CVariantString>(String::fromUTF16(item.c_str())));
        // The raw line break at the end of the item is cut off and written as its two-character
        // escape, while the accented letter stays. A comma goes before each item but the first.
        expected += (i > 0 ? L",\"" : L"\"") + item.substr(0, item.size() - 1) + L"\\n\"";
    }
    expected += L"]";
    const String text = printJson(list, false);
    EXPECT_EQ(expected, wideTextOf(text));
    // The length is checked as well, so a String with units left over after its text would fail.
    EXPECT_EQ(static_cast<int>(expected.size()), text->getLength());
}

TEST(CJsonPrinterTest, MembersFollowKeyOrderNotInsertion) {
    P<CVariantMap> map = New<CVariantMap>();
    // Inserted in reverse on purpose: output in insertion order would start with b.
    map->setInt64(String(L"b"), 2);
    map->setInt64(String(L"a"), 1);
    EXPECT_EQ(L"{\"a\":1,\"b\":2}", wideTextOf(printJson(map, false)));
}

}  // namespace
}  // namespace kavu
