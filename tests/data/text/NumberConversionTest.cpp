/*
 * Pins how texts become integers and doubles and how those are written back. Tables of text,
 * expected value and number of characters consumed drive the tests. The prefix parsers stop at the
 * first character that doesn't fit and report how far they came, while the strict ones raise
 * CParseError unless the whole text is a number. Integers that are too large wrap instead of
 * failing, and the 32-bit results are the low half of the 64-bit ones. The last test repeats the
 * checks on doubles under a locale with a decimal comma, which its fixture sets for the process
 * and takes back afterwards.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "core/errors/CInvalidArgError.h"
#include "core/errors/CParseError.h"
#include "data/text/CStringFormat.h"
#include "data/text/NumberConversion.h"
#include "tests/core/text/StringTestSupport.h"
#include "tests/support/StringText.h"

namespace kavu {
namespace {

const double kInf = std::numeric_limits<double>::infinity();

// Code points of an ASCII or UTF-16 literal, for strings of every class.
test::CodePoints codePointsOf(const wchar_t* text) {
    // Takes each wchar_t as one code point and stops at the first NUL, so it suits only texts
    // without surrogate pairs or embedded NULs.
    test::CodePoints points;
    for (; *text; ++text)
        points.push_back(static_cast<unsigned int>(*text));
    return points;
}

// The description of the CParseError that call raises, or "no error".
template <class Call>
std::string parseErrorOf(Call call) {
    // Only CParseError is caught. An exception of another class leaves this function and fails the
    // calling test, so a wrong error class can't pass for "no error".
    try {
        call();
    } catch (const CParseError& error) {
        return error.what();
    }
    return "no error";
}

// Unsigned prefix parses; the 32-bit forms give the low 32 bits of the (wrapped) 64-bit value.
struct UnsignedCase {
    const wchar_t* text;
    int radix;
    uint64_t value;
    int consumed;
};

// Overflow wraps and still consumes all digits: 18446744073709551617 is 2^64 + 1 and gives 1 after
// 20 characters. No "0x" is recognised, so "0x10" in radix 16 is the digit 0 followed by a stop at
// "x". Letters count from 10 in either case, which makes "zz" in radix 36 equal to 35 * 36 + 35 =
// 1295.
const UnsignedCase kUnsignedCases[] = {
    {L"0", 10, 0, 1},
    {L"101", 2, 5, 3},
    {L"1012", 2, 5, 3},
    {L"11111111111111111111111111111111", 2, 0xFFFFFFFFu, 32},
    {L"777", 8, 511, 3},
    {L"78", 8, 7, 1},
    {L"1777777777777777777777", 8, UINT64_MAX, 22},
    {L"12abc", 10, 12, 2},
    {L"4294967295", 10, 4294967295u, 10},
    {L"4294967296", 10, 4294967296u, 10},
    {L"18446744073709551615", 10, UINT64_MAX, 20},
    {L"18446744073709551617", 10, 1, 20},
    {L"ff", 16, 255, 2},
    {L"FF", 16, 255, 2},
    {L"fG", 16, 15, 1},
    {L"0x10", 16, 0, 1},
    {L"DeadBeef", 16, 0xDEADBEEFu, 8},
    {L"ffffffffffffffff", 16, UINT64_MAX, 16},
    {L"10000000000000000", 16, 0, 17},
    {L"zz", 36, 1295, 2},
    {L"ZZ", 36, 1295, 2},
    {L"3W5E11264SGSF", 36, UINT64_MAX, 13},
    {L"12\u0661", 10, 12, 2},  // an Arabic-Indic digit is no digit
    {L"7\uFF18", 10, 7, 1},    // nor is a full-width one
};

TEST(NumberConversionTest, UnsignedPrefixesInEveryRadixAndEveryStringClass) {
    for (const UnsignedCase& c : kUnsignedCases) {
        for (test::StringClass cls : test::kAllClasses) {
            const String text = test::makeString(cls, codePointsOf(c.text));
            // A string class that can't hold one of the characters gives a text of another length,
            // and such a pair is left out.
            if (text->getLength() != static_cast<int>(std::wcslen(c.text)))
                continue;  // the class cannot hold the text
            SCOPED_TRACE(testing::Message()
                         << test::nameOf(cls) << " " << std::wstring(c.text) << " radix " << c.radix);
            // Set to -1 before each call, a count no parser reports, so a call that doesn't write
            // it can't pass on the value of the one before.
            int consumed = -1;
            EXPECT_EQ(c.value, parseUInt64Prefix(text, &consumed, c.radix));
            EXPECT_EQ(c.consumed, consumed);
            consumed = -1;
            // The cast keeps the low 32 bits: 4294967296 gives 0 here, yet all ten characters are
            // consumed.
            EXPECT_EQ(static_cast<uint32_t>(c.value), parseUIntPrefix(text, &consumed, c.radix));
            EXPECT_EQ(c.consumed, consumed);
            EXPECT_EQ(static_cast<uint32_t>(c.value), parseUIntPrefix(text, nullptr, c.radix));
        }
    }
}

// consumed includes the sign, so "-17" counts 3. value32 is the low half of value64: -2147483649
// wraps to INT32_MAX, and INT64_MIN, whose low half is zero, gives 0.
struct SignedCase {
    const wchar_t* text;
    int radix;
    int32_t value32;
    int64_t value64;
    int consumed;
};

const SignedCase kSignedCases[] = {
    {L"-17", 10, -17, -17, 3},
    {L"+5", 10, 5, 5, 2},
    {L"0", 10, 0, 0, 1},
    {L"-0", 10, 0, 0, 2},
    {L"12abc", 10, 12, 12, 2},
    {L"-12-3", 10, -12, -12, 3},
    {L"2147483647", 10, INT32_MAX, 2147483647, 10},
    {L"-2147483648", 10, INT32_MIN, -2147483648LL, 11},
    {L"2147483648", 10, INT32_MIN, 2147483648LL, 10},
    {L"-2147483649", 10, INT32_MAX, -2147483649LL, 11},
    {L"4294967295", 10, -1, 4294967295LL, 10},
    {L"-9223372036854775808", 10, 0, INT64_MIN, 20},
    {L"9223372036854775808", 10, 0, INT64_MIN, 19},
    {L"-9223372036854775809", 10, -1, INT64_MAX, 20},
    {L"-101", 2, -5, -5, 4},
    {L"+777", 8, 511, 511, 4},
    {L"-ff", 16, -255, -255, 3},
    {L"FFFFFFFF", 16, -1, 0xFFFFFFFFLL, 8},
    {L"-zz", 36, -1295, -1295, 3},
};

TEST(NumberConversionTest, SignedPrefixesTakeOneSignAndWrap) {
    for (const SignedCase& c : kSignedCases) {
        SCOPED_TRACE(testing::Message() << std::wstring(c.text) << " radix " << c.radix);
        const String text(c.text);
        int consumed = -1;
        EXPECT_EQ(c.value32, parseIntPrefix(text, &consumed, c.radix));
        EXPECT_EQ(c.consumed, consumed);
        consumed = -1;
        EXPECT_EQ(c.value64, parseInt64Prefix(text, &consumed, c.radix));
        EXPECT_EQ(c.consumed, consumed);
        // The count is optional: with nullptr the value must come out the same.
        EXPECT_EQ(c.value64, parseInt64Prefix(text, nullptr, c.radix));
    }
}

TEST(NumberConversionTest, StrictFormsTakeOnlyAWholeNumber) {
    EXPECT_EQ(-17, parseInt(String("-17"), 10));
    EXPECT_EQ(5, parseInt(String("+5"), 10));
    EXPECT_EQ(255u, parseUInt(String("ff"), 16));
    EXPECT_EQ(255u, parseUInt(String("FF"), 16));
    // Strict refers to the form of the text, not to its range. 4294967296 is a whole number and is
    // accepted, although it wraps to 0 in 32 bits.
    EXPECT_EQ(0u, parseUInt(String("4294967296"), 10));
    EXPECT_EQ(INT32_MIN, parseInt(String("-2147483648"), 10));
    EXPECT_EQ(UINT64_MAX, parseUInt64(String("18446744073709551615"), 10));
    EXPECT_EQ(INT64_MIN, parseInt64(String("-9223372036854775808"), 10));
    EXPECT_EQ(INT64_MIN, parseInt64(String("9223372036854775808"), 10));
    EXPECT_EQ(35, parseInt(String(L"z"), 36));
    // A slice that is not NUL-terminated is read up to its own end.
    EXPECT_EQ(123, parseInt(String("x123y").substring(1, 4), 10));

    // Each text starts with a valid number, so the prefix forms would accept it. Here the single
    // character left over, even a blank, is enough to raise.
    const char* const trailing[] = {"12abc", "5 ", "1-", "0x10", "1.5", "+5+"};
    for (const char* text : trailing) {
        SCOPED_TRACE(text);
        const String s(text);
        EXPECT_EQ("Error parsing integer.", parseErrorOf([&] { parseInt(s, 10); }));
        EXPECT_EQ("Error parsing integer.", parseErrorOf([&] { parseInt64(s, 10); }));
    }
    // "8" has no valid digit in radix 8 at all, while "102" starts well in radix 2 and fails at
    // its last character.
    EXPECT_EQ("Error parsing integer.", parseErrorOf([] { parseUInt(String("8"), 8); }));
    EXPECT_EQ("Error parsing integer.", parseErrorOf([] { parseUInt64(String("102"), 2); }));
    // The unsigned forms take no sign at all.
    EXPECT_EQ("Error parsing integer.", parseErrorOf([] { parseUInt(String("+1"), 10); }));
    EXPECT_EQ("Error parsing integer.", parseErrorOf([] { parseUInt64(String("-1"), 10); }));
}

TEST(NumberConversionTest, TextsWithoutALeadingDigitRaiseInEveryForm) {
    // Blanks and tabs in front are not skipped, and after one sign a digit must follow, so "-+1"
    // and "- 1" fail.
    const wchar_t* const texts[] = {L"", L"-", L"+", L" 5", L"\t5", L"x", L"-+1", L"+-1", L"--1", L"- 1", L"\u0661"};
    for (const wchar_t* text : texts) {
        SCOPED_TRACE(testing::Message() << "'" << std::wstring(text) << "'");
        const String s(text);
        int consumed = 77;
        EXPECT_EQ("Error parsing integer.", parseErrorOf([&] { parseIntPrefix(s, &consumed, 10); }));
        EXPECT_EQ("Error parsing integer.", parseErrorOf([&] { parseInt64Prefix(s, &consumed, 10); }));
        EXPECT_EQ("Error parsing integer.", parseErrorOf([&] { parseUIntPrefix(s, &consumed, 10); }));
        EXPECT_EQ("Error parsing integer.", parseErrorOf([&] { parseUInt64Prefix(s, &consumed, 10); }));
        EXPECT_EQ("Error parsing integer.", parseErrorOf([&] { parseInt(s, 10); }));
        EXPECT_EQ("Error parsing integer.", parseErrorOf([&] { parseUInt64(s, 10); }));
        // The count still holds its starting value after six failed calls, so a parser must not
        // write it before it knows that there is a number.
        EXPECT_EQ(77, consumed);
    }
    // A null string is reported like an empty one, as a parse error and not as an invalid
    // argument.
    EXPECT_EQ("Error parsing integer.", parseErrorOf([] { parseInt(null, 10); }));
    try {
        parseInt(String(""), 10);
        FAIL() << "no error";
    } catch (const CParseError& error) {
        EXPECT_EQ(L"Parse error", wideTextOf(error.getTitle()));
    }
}

// The ten digits and 26 letters allow no radix above 36. The text "1" would be valid in any radix
// that is allowed, so the error can only come from the radix, and its class differs from that of a
// bad text.
TEST(NumberConversionTest, ARadixOutsideTwoToThirtySixIsAnInvalidArgument) {
    for (int radix : {-10, 0, 1, 37, 100}) {
        SCOPED_TRACE(radix);
        EXPECT_THROW(parseInt(String("1"), radix), CInvalidArgError);
        EXPECT_THROW(parseUInt64Prefix(String("1"), nullptr, radix), CInvalidArgError);
    }
}

TEST(NumberConversionTest, IntegersAreWrittenInDecimal) {
    // INT32_MIN has no positive counterpart in 32 bits, so a conversion that negates first and
    // then writes digits would overflow on it. INT64_MIN below tests the same for 64 bits.
    const struct {
        int value;
        const wchar_t* text;
    } ints[] = {{0, L"0"}, {7, L"7"}, {-1, L"-1"}, {INT32_MAX, L"2147483647"}, {INT32_MIN, L"-2147483648"}};
    for (const auto& c : ints)
        EXPECT_EQ(c.text, wideTextOf(intToString(c.value)));

    const struct {
        int64_t value;
        const wchar_t* text;
    } int64s[] = {{0, L"0"},
                  {-42, L"-42"},
                  {4294967296LL, L"4294967296"},
                  {INT64_MAX, L"9223372036854775807"},
                  {INT64_MIN, L"-9223372036854775808"}};
    for (const auto& c : int64s)
        EXPECT_EQ(c.text, wideTextOf(int64ToString(c.value)));

    // Each text reads back to its value.
    for (int64_t value : {int64_t(0), int64_t(-9), INT64_MIN, INT64_MAX})
        EXPECT_EQ(value, parseInt64(int64ToString(value), 10));
    EXPECT_EQ(INT32_MIN, parseInt(intToString(INT32_MIN), 10));
}

// The runtime's "%g" text, pinned: six significant digits, an exponent of at least two digits, and
// "inf" and "nan" for the values that are no numbers.
TEST(NumberConversionTest, DoublesAreWrittenInTheGeneralFormPinnedHere) {
    // Six digits are kept, so 123456 stays as it is and 1234567 is rounded to 1.23457e+06. Small
    // values change to the exponent form below 0.0001. Negative zero keeps its sign.
    const struct {
        double value;
        const wchar_t* text;
    } cases[] = {
        {0.1, L"0.1"},
        {2.0, L"2"},
        {0.0, L"0"},
        {-0.0, L"-0"},
        {123456.0, L"123456"},
        {1234567.0, L"1.23457e+06"},
        {-2.5, L"-2.5"},
        {0.0001, L"0.0001"},
        {0.00001, L"1e-05"},
        {1e20, L"1e+20"},
        {1e300, L"1e+300"},
        {1e-300, L"1e-300"},
        {5e-324, L"4.94066e-324"},
        {1.7976931348623157e308, L"1.79769e+308"},
        {kInf, L"inf"},
        {-kInf, L"-inf"},
        {std::numeric_limits<double>::quiet_NaN(), L"nan"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.text, wideTextOf(doubleToString(c.value)));
}

TEST(NumberConversionTest, EveryWrittenDoubleReadsBack) {
    // These values survive the trip because none needs more than the six digits that are written.
    // A value such as 1234567.0 would come back as 1234570.
    const double values[] = {0.1, 2.0, -0.0, 123456.0, 1.23457e+06, 1e-05, 1e+20, -1e-300, 4.94066e-324, kInf, -kInf};
    for (double value : values) {
        const String text = doubleToString(value);
        SCOPED_TRACE(testing::Message() << wideTextOf(text));
        const double back = parseDouble(text);
        EXPECT_EQ(value, back);
        // -0.0 and 0.0 compare equal, so the sign needs a check of its own. NaN is tested after
        // the loop because it doesn't equal even itself.
        EXPECT_EQ(std::signbit(value), std::signbit(back));
    }
    EXPECT_TRUE(std::isnan(parseDouble(doubleToString(std::numeric_limits<double>::quiet_NaN()))));
}

struct DoubleCase {
    const wchar_t* text;
    double value;
    int consumed;  // by the prefix form
    bool whole;    // the strict form accepts the text
};

// An exponent letter without digits is consumed but changes nothing: "1e" gives 1 after two
// characters, and "3e+-2" gives 3 after three. "d" works as an exponent letter too, so "2d2" is
// 200. A value that is too large becomes infinity without an error. "info" is read as "inf" with
// an "o" left over, which only the strict form refuses.
const DoubleCase kDoubleCases[] = {
    {L"1.5", 1.5, 3, true},        {L".5", 0.5, 2, true},        {L"5.", 5.0, 2, true},
    {L"-.5e-3", -0.0005, 6, true}, {L"+3", 3.0, 2, true},        {L"-0", -0.0, 2, true},
    {L"1e", 1.0, 2, true},         {L"1E+", 1.0, 3, true},       {L"2.5E3", 2500.0, 5, true},
    {L"2d2", 200.0, 3, true},      {L"2D-1", 0.2, 4, true},      {L"007.250", 7.25, 7, true},
    {L"1e400", kInf, 5, true},     {L"inf", kInf, 3, true},      {L"-inf", -kInf, 4, true},
    {L"+INF", kInf, 4, true},      {L"Infinity", kInf, 8, true}, {L"-infinity", -kInf, 9, true},
    {L"0kg", 0.0, 1, false},       {L"2.5kg", 2.5, 3, false},    {L"1,5", 1.0, 1, false},
    {L"1 ", 1.0, 1, false},        {L"1.2.3", 1.2, 3, false},    {L"1e5x", 100000.0, 3, false},
    {L"3e+-2", 3.0, 3, false},     {L"infx", kInf, 3, false},    {L"info", kInf, 3, false},
    {L"12\u0663", 12.0, 2, false},
};

TEST(NumberConversionTest, DoubleTextsInPrefixAndStrictForms) {
    for (const DoubleCase& c : kDoubleCases) {
        SCOPED_TRACE(testing::Message() << "'" << std::wstring(c.text) << "'");
        const String text(c.text);
        int consumed = -1;
        EXPECT_DOUBLE_EQ(c.value, parseDoublePrefix(text, &consumed));
        EXPECT_EQ(c.consumed, consumed);
        EXPECT_DOUBLE_EQ(c.value, parseDoublePrefix(text, nullptr));
        // The strict form accepts a text exactly where the prefix form consumed all of it, so
        // whole and consumed must be changed together when a row is edited.
        if (c.whole)
            EXPECT_DOUBLE_EQ(c.value, parseDouble(text));
        else
            EXPECT_EQ("Error parsing floating point value.", parseErrorOf([&] { parseDouble(text); }));
    }
    // EXPECT_DOUBLE_EQ in the loop can't tell -0 from 0, and a NaN row would fail there, so both
    // are checked apart.
    EXPECT_TRUE(std::signbit(parseDouble(String("-0"))));
    EXPECT_TRUE(std::isnan(parseDouble(String("nan"))));
    EXPECT_TRUE(std::isnan(parseDouble(String("-NaN"))));
}

TEST(NumberConversionTest, DoubleTextsWithoutDigitsRaise) {
    // At least one digit is needed before any exponent, so "-.e5" fails although its exponent is
    // complete. Leading white space isn't skipped, and "in" and "na" are too short to be the words
    // for infinity and NaN.
    const wchar_t* const texts[] = {L"",   L"abc",  L" 1", L"\t1", L"\n1", L".",  L"-",
                                    L"+.", L"-.e5", L"e5", L"-e1", L"in",  L"na", L"\u0661"};
    for (const wchar_t* text : texts) {
        SCOPED_TRACE(testing::Message() << "'" << std::wstring(text) << "'");
        const String s(text);
        int consumed = 77;
        EXPECT_EQ("Error parsing floating point value.", parseErrorOf([&] { parseDoublePrefix(s, &consumed); }));
        EXPECT_EQ("Error parsing floating point value.", parseErrorOf([&] { parseDoublePrefix(s, nullptr); }));
        EXPECT_EQ("Error parsing floating point value.", parseErrorOf([&] { parseDouble(s); }));
        EXPECT_EQ(77, consumed);
    }
}

// A host may switch the process to a locale with a decimal comma; the framework's texts stay the same.
class NumberConversionLocaleTest : public testing::Test {
protected:
    // setlocale returns null and changes nothing if the locale isn't installed, and the test body
    // is then skipped. The check for the comma matters because with a dot the test would pass
    // without showing anything.
    void SetUp() override {
        if (!std::setlocale(LC_ALL, "German_Germany.1252"))
            GTEST_SKIP() << "no German locale";
        ASSERT_STREQ(",", std::localeconv()->decimal_point);
    }
    // The locale belongs to the whole process, so without this step later tests would run with the
    // comma. "C" is the locale in which a program starts.
    void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

TEST_F(NumberConversionLocaleTest, DoublesUseTheDotWhateverTheLocale) {
    EXPECT_EQ(L"1.5", wideTextOf(doubleToString(1.5)));
    EXPECT_EQ(L"-1.23457e+06", wideTextOf(doubleToString(-1234567.0)));
    EXPECT_DOUBLE_EQ(1.5, parseDouble(String("1.5")));
    EXPECT_DOUBLE_EQ(-0.0005, parseDouble(String("-.5e-3")));
    EXPECT_EQ("Error parsing floating point value.", parseErrorOf([] { parseDouble(String("1,5")); }));
    // Even here the comma isn't taken as a decimal sign: the prefix form stops in front of it and
    // gives 1 after one character.
    int consumed = 0;
    EXPECT_DOUBLE_EQ(1.0, parseDoublePrefix(String("1,5"), &consumed));
    EXPECT_EQ(1, consumed);

    // Each doDouble call fills the next placeholder, so the calls must follow the order in the
    // format. The formatter has to write dots too: 12345.678 under "%e" is expected as
    // 1.234568e+04.
    CStringFormat format(String("%.2f|%e|%g"));
    format.doDouble(3.14159);
    format.doDouble(12345.678);
    format.doDouble(0.5);
    EXPECT_EQ(L"3.14|1.234568e+04|0.5", wideTextOf(format.getResult()));
}

}  // namespace
}  // namespace kavu
