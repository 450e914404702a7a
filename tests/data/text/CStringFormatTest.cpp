/*
 * Exercises a printf-style formatter that receives its arguments one push at a time. Construction
 * reads the format up to its first field; each push either supplies a pending star value or
 * completes the field and moves on to the next, and the text can be taken once no field is left.
 * Tables of formats, arguments and expected texts go through expectAll, formatted and push. The
 * error tests drive a formatter themselves, since the state after a refused call matters there
 * too.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "core/errors/CInvalidArgError.h"
#include "core/errors/CInvalidObjectStateError.h"
#include "data/text/CStringFormat.h"
#include "tests/support/StringText.h"

namespace kavu {
namespace {

// One pushed argument.
struct Arg {
    // kind tells push which of the other members counts: integer serves the four integer kinds and
    // Char, floating serves Double, and text serves Str.
    enum Kind { Int, UInt, Int64, UInt64, Double, Str, Char } kind;
    int64_t integer;
    double floating;
    const wchar_t* text;

    static Arg i(int v) { return {Int, v, 0, nullptr}; }
    static Arg u(unsigned int v) { return {UInt, v, 0, nullptr}; }
    static Arg l(int64_t v) { return {Int64, v, 0, nullptr}; }
    // Values above INT64_MAX are kept by their bits: UINT64_MAX is stored as -1, and push passes
    // it on as unsigned, so "%d" prints 18446744073709551615 again.
    static Arg ul(uint64_t v) { return {UInt64, static_cast<int64_t>(v), 0, nullptr}; }
    static Arg d(double v) { return {Double, 0, v, nullptr}; }
    static Arg s(const wchar_t* v) { return {Str, 0, 0, v}; }
    static Arg c(unsigned int v) { return {Char, v, 0, nullptr}; }
};

void push(CStringFormat& format, const Arg& arg) {
    switch (arg.kind) {
    // The second argument of doInt says whether the value is to be taken as signed.
    case Arg::Int: format.doInt(static_cast<int>(arg.integer), true); break;
    case Arg::UInt: format.doInt(static_cast<unsigned int>(arg.integer), false); break;
    case Arg::Int64: format.doInt(arg.integer, true); break;
    case Arg::UInt64: format.doInt(arg.integer, false); break;
    case Arg::Double: format.doDouble(arg.floating); break;
    // A null pointer is pushed as the null string, which is a separate input from an empty text.
    case Arg::Str: format.doString(arg.text ? String(arg.text) : String(null)); break;
    case Arg::Char: format.doChar(static_cast<unsigned int>(arg.integer)); break;
    }
}

std::wstring formatted(const wchar_t* format, const std::vector<Arg>& args) {
    // The braces matter: with parentheses this line would declare a function taking a String named
    // format.
    CStringFormat formatter{String(format)};
    for (const Arg& arg : args)
        push(formatter, arg);
    return wideTextOf(formatter.getResult());
}

struct Case {
    const wchar_t* format;
    std::vector<Arg> args;
    const wchar_t* result;
};

void expectAll(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "'" << std::wstring(c.format) << "'");
        EXPECT_EQ(c.result, formatted(c.format, c.args));
    }
}

TEST(CStringFormatTest, LiteralTextAndPercentSigns) {
    expectAll({
        {L"", {}, L""},
        {L"plain text", {}, L"plain text"},
        {L"100%%", {}, L"100%"},
        {L"%%%%", {}, L"%%"},
        {L"a%%b%%c", {}, L"a%b%c"},
        {L"%d%%", {Arg::i(5)}, L"5%"},
        {L"[%s]", {Arg::s(L"x")}, L"[x]"},
        {L"\u20ac%d \u00e9%s\u4e2d", {Arg::i(5), Arg::s(L"\U0001D11E")}, L"\u20ac5 \u00e9\U0001D11E\u4e2d"},
        {L"%d-%d-%d", {Arg::i(1), Arg::i(2), Arg::i(3)}, L"1-2-3"},
    });
}

// For integers the width covers the digits alone and the sign comes on top: 42 in "%5d" gets three
// spaces, and -42 gets the same three, which makes six characters. A zero fill goes between the
// sign and the digits, '-' overrides '0', and '+' overrides a space.
TEST(CStringFormatTest, DecimalIntegersWithFlagsWidthsAndPrecisions) {
    // The precision sets the least number of digits, and a point without a number means 0, under
    // which the value 0 prints nothing. A '0' flag still fills when a precision is given, so 7 in
    // "%05.3d" becomes 007 and then 00007, where C's printf would pad with spaces. "u" without a
    // length letter keeps the low 32 bits: 5000000000 - 4294967296 = 705032704. "d" does not cut,
    // so an unsigned 64-bit value prints whole.
    expectAll({
        {L"%d", {Arg::i(0)}, L"0"},
        {L"%i", {Arg::i(-42)}, L"-42"},
        {L"%d", {Arg::i(INT32_MIN)}, L"-2147483648"},
        {L"%5d", {Arg::i(42)}, L"   42"},
        {L"%5d", {Arg::i(-42)}, L"   -42"},  // the sign is not counted in the width
        {L"%05d", {Arg::i(-42)}, L"-00042"},
        {L"%05d", {Arg::i(42)}, L"00042"},
        {L"%+3d", {Arg::i(7)}, L"  +7"},
        {L"%+d", {Arg::i(-5)}, L"-5"},
        {L"% d", {Arg::i(5)}, L" 5"},
        {L"%+ d", {Arg::i(5)}, L"+5"},
        {L"%-5d|", {Arg::i(42)}, L"42   |"},
        {L"%-05d|", {Arg::i(42)}, L"42   |"},
        {L"%--5d|", {Arg::i(1)}, L"1    |"},
        {L"%1d", {Arg::i(123)}, L"123"},
        {L"%.3d", {Arg::i(7)}, L"007"},
        {L"%.3d", {Arg::i(-7)}, L"-007"},
        {L"%.0d", {Arg::i(0)}, L""},
        {L"%.d", {Arg::i(0)}, L""},
        {L"%.0d", {Arg::i(3)}, L"3"},
        {L"%5.3d", {Arg::i(7)}, L"  007"},
        {L"%05.3d", {Arg::i(7)}, L"00007"},
        {L"%-6.3d|", {Arg::i(-7)}, L"-007   |"},
        {L"%u", {Arg::u(4294967295u)}, L"4294967295"},
        // "u" reads its value as unsigned, 32 bits wide without a length letter, as printf does.
        {L"%u", {Arg::i(-1)}, L"4294967295"},
        {L"%u", {Arg::i(-42)}, L"4294967254"},
        {L"%u", {Arg::ul(5000000000ull)}, L"705032704"},
        {L"%5u|%-12u|", {Arg::i(7), Arg::i(-1)}, L"    7|4294967295  |"},
        {L"%d", {Arg::u(4294967295u)}, L"4294967295"},  // unsigned argument: unsigned text
        {L"%+u", {Arg::u(3)}, L"3"},
        {L"%d", {Arg::ul(UINT64_MAX)}, L"18446744073709551615"},
        {L"%#d", {Arg::i(5)}, L"5"},
    });
}

// Unlike a sign, the prefix from '#' counts in the width: 255 in "%#8x" gives four spaces and
// 0xff, eight characters. Zero fill goes after the prefix. The prefix stays for the value 0 too,
// hence 0x0 and 00, and even when precision 0 leaves no digit. '+' and space have no effect, since
// these conversions read the value as unsigned.
TEST(CStringFormatTest, HexadecimalAndOctalIntegers) {
    // In octal, -1 is 32 one-bits, which make eleven digits starting with 3, because only two bits
    // are left for the first. With 64 bits there are 22 digits, starting with 1.
    expectAll({
        {L"%x", {Arg::i(255)}, L"ff"},
        {L"%X", {Arg::i(255)}, L"FF"},
        {L"%x", {Arg::i(0)}, L"0"},
        {L"%08X", {Arg::u(42)}, L"0000002A"},
        {L"%.2X", {Arg::u(5)}, L"05"},
        {L"%.2X", {Arg::u(0xABC)}, L"ABC"},
        // 32 bits without a length letter, whatever the pushed value's width.
        {L"%x", {Arg::i(-1)}, L"ffffffff"},
        {L"%X", {Arg::i(INT_MIN)}, L"80000000"},
        {L"%x", {Arg::u(0xFFFFFFFFu)}, L"ffffffff"},
        {L"%X", {Arg::ul(0x0123456789ABCDEFull)}, L"89ABCDEF"},
        {L"%llX", {Arg::ul(0x0123456789ABCDEFull)}, L"123456789ABCDEF"},
        {L"%llx", {Arg::i(-1)}, L"ffffffffffffffff"},
        {L"%+x", {Arg::i(5)}, L"5"},
        {L"% X", {Arg::i(5)}, L"5"},
        {L"%o", {Arg::i(8)}, L"10"},
        {L"%o", {Arg::i(-1)}, L"37777777777"},
        {L"%I64o", {Arg::i(-1)}, L"1777777777777777777777"},
        {L"%#o", {Arg::i(-1)}, L"037777777777"},
        {L"%#o", {Arg::i(8)}, L"010"},
        {L"%#o", {Arg::i(0)}, L"00"},
        {L"%#x", {Arg::i(255)}, L"0xff"},
        {L"%#X", {Arg::i(255)}, L"0XFF"},
        {L"%#x", {Arg::i(0)}, L"0x0"},
        {L"%#X", {Arg::i(0)}, L"0X0"},
        {L"%#.0x", {Arg::i(0)}, L"0x"},
        {L"%#8x", {Arg::i(255)}, L"    0xff"},
        {L"%#08x", {Arg::i(255)}, L"0x0000ff"},
        {L"%-#6x|", {Arg::i(255)}, L"0xff  |"},
        {L"%#.4x", {Arg::i(255)}, L"0x00ff"},
        {L"%5o", {Arg::i(8)}, L"   10"},
    });
}

// No letter here cuts a value below 32 bits: "%hhu" prints 300 whole and "%hd" prints 70000. Some
// do widen: ll and I64 make the unsigned conversions read 64 bits, so -42 becomes 2^64 - 42, while
// l, h and z leave "u" at 32.
TEST(CStringFormatTest, LengthLettersAreReadAndIgnored) {
    expectAll({
        {L"%lld", {Arg::l(INT64_MIN)}, L"-9223372036854775808"},
        {L"%I64d", {Arg::l(INT64_MAX)}, L"9223372036854775807"},
        {L"%I64u", {Arg::ul(UINT64_MAX)}, L"18446744073709551615"},
        {L"%I64u|%llu", {Arg::l(-42), Arg::i(-42)}, L"18446744073709551574|18446744073709551574"},
        {L"%lu|%hu|%zu", {Arg::i(-1), Arg::i(-1), Arg::i(-1)}, L"4294967295|4294967295|4294967295"},
        {L"%I64X", {Arg::ul(0xFEDCBA9876543210ull)}, L"FEDCBA9876543210"},
        {L"%hhu", {Arg::u(300)}, L"300"},
        {L"%hd", {Arg::i(70000)}, L"70000"},
        {L"%ld|%lu", {Arg::i(-3), Arg::u(3)}, L"-3|3"},
        {L"%zu|%jd|%td", {Arg::u(7), Arg::i(-8), Arg::i(9)}, L"7|-8|9"},
        {L"%Lf", {Arg::d(1.5)}, L"1.500000"},
        {L"%lf", {Arg::d(1.5)}, L"1.500000"},
        {L"%ls|%hs", {Arg::s(L"w"), Arg::s(L"n")}, L"w|n"},
        {L"%lc", {Arg::c('A')}, L"A"},
    });
}

// Star values are pushed before the value they shape, width first and then precision: 6, 3 and 5
// for "%*.*d" give 005 padded to six. A negative width drops the padding instead of aligning left
// as printf does. INT64_MIN is among the cases because its negation does not fit in 64 bits.
TEST(CStringFormatTest, StarWidthsAndPrecisionsComeFromTheArguments) {
    expectAll({
        {L"%*d", {Arg::i(5), Arg::i(42)}, L"   42"},
        {L"%*d", {Arg::i(-3), Arg::i(42)}, L"42"},  // a negative width counts as 0
        {L"%-*d|", {Arg::i(4), Arg::i(1)}, L"1   |"},
        {L"%.*d", {Arg::i(3), Arg::i(5)}, L"005"},
        {L"%*.*d", {Arg::i(6), Arg::i(3), Arg::i(5)}, L"   005"},
        {L"%.*f", {Arg::i(2), Arg::d(3.14159)}, L"3.14"},
        {L"%*.*f", {Arg::u(8), Arg::u(3), Arg::d(3.14159)}, L"   3.142"},
        {L"%.*s", {Arg::i(2), Arg::s(L"abcd")}, L"ab"},
        {L"%*s", {Arg::c(4), Arg::s(L"ab")}, L"  ab"},  // a character can supply the width
        {L"%*c", {Arg::i(3), Arg::c('x')}, L"  x"},
        {L"%*d", {Arg::l(INT64_MIN), Arg::i(1)}, L"1"},
    });
}

// Here the sign is part of the width, unlike in integer fields: "%08.3f" of -3.14159 is eight
// characters with its minus. "%g" turns to exponent form below 0.0001 or once the exponent reaches
// the precision, 6 by default, so 1234567 becomes 1.23457e+06. UINT64_MAX has no exact double and
// rounds up to 2^64; converted as signed it would print -1.0.
TEST(CStringFormatTest, FloatingValuesGoToTheRuntime) {
    expectAll({
        {L"%f", {Arg::d(3.14159)}, L"3.141590"},
        {L"%.2f", {Arg::d(3.14159)}, L"3.14"},
        {L"%.0f", {Arg::d(2.75)}, L"3"},
        {L"%8.3f", {Arg::d(3.14159)}, L"   3.142"},
        {L"%-8.3f|", {Arg::d(3.14159)}, L"3.142   |"},
        {L"%08.3f", {Arg::d(-3.14159)}, L"-003.142"},
        {L"%+.1f", {Arg::d(2.5)}, L"+2.5"},
        {L"% .1f", {Arg::d(2.5)}, L" 2.5"},
        {L"%#.0f", {Arg::d(3.0)}, L"3."},
        {L"%e", {Arg::d(12345.678)}, L"1.234568e+04"},
        {L"%E", {Arg::d(12345.678)}, L"1.234568E+04"},
        {L"%.2e", {Arg::d(0.000123)}, L"1.23e-04"},
        {L"%12.3e|", {Arg::d(-1.5)}, L"  -1.500e+00|"},
        {L"%g", {Arg::d(0.0001)}, L"0.0001"},
        {L"%g", {Arg::d(0.00001)}, L"1e-05"},
        {L"%g", {Arg::d(1234567.0)}, L"1.23457e+06"},
        {L"%G", {Arg::d(1e-10)}, L"1E-10"},
        {L"%.3g", {Arg::d(3.14159)}, L"3.14"},
        {L"%#g", {Arg::d(1.0)}, L"1.00000"},
        {L"%g|%g|%f",
         {Arg::d(std::numeric_limits<double>::infinity()), Arg::d(-std::numeric_limits<double>::infinity()),
          Arg::d(std::numeric_limits<double>::quiet_NaN())},
         L"inf|-inf|nan"},
        // Integers pushed into a floating field are converted.
        {L"%f", {Arg::i(-3)}, L"-3.000000"},
        {L"%.1f", {Arg::ul(UINT64_MAX)}, L"18446744073709551616.0"},
        {L"%g", {Arg::u(4000000000u)}, L"4e+09"},
    });
}

TEST(CStringFormatTest, WideFloatingFieldsAreWhole) {
    // 1e300 has 301 digits before the point and seven characters from the point on, 308 in all.
    // The nearest double is not exactly that power of ten, which is why other digits follow the
    // first zeros.
    const std::wstring huge = formatted(L"%f", {Arg::d(1e300)});
    EXPECT_EQ(308u, huge.size());
    EXPECT_EQ(L"1000000000000000052504760255204420248704468581108159", huge.substr(0, 52));
    EXPECT_EQ(L".000000", huge.substr(huge.size() - 7));
    EXPECT_EQ(std::wstring(399, L' ') + L"1", formatted(L"%400.0f", {Arg::d(1.0)}));
    EXPECT_EQ(L"0.25" + std::wstring(398, L'0'), formatted(L"%.400f", {Arg::d(0.25)}));
    // The buffer is reused: a short field after a long one is not polluted by the long one.
    EXPECT_EQ(std::wstring(300, L' ') + L"1.5|2.5", formatted(L"%303.1f|%.1f", {Arg::d(1.5), Arg::d(2.5)}));
}

// Width and precision count characters, not wchar_t units: U+1D11E takes two units where wchar_t
// has 16 bits, yet fills one place, so "%4s" adds three spaces. The '0' flag pads texts with zeros
// on the side that '-' selects, giving ab000, whereas in integer fields '-' cancels it. A null
// text prints as an empty one.
TEST(CStringFormatTest, CharactersAndTexts) {
    expectAll({
        {L"%c", {Arg::c(0x41)}, L"A"},
        {L"%c", {Arg::i(0x42)}, L"B"},  // an integer pushed into a character field
        {L"%3c", {Arg::c('B')}, L"  B"},
        {L"%-3c|", {Arg::c('C')}, L"C  |"},
        {L"%C", {Arg::c('D')}, L"D"},
        {L"%c", {Arg::c(0xE9)}, L"\u00e9"},
        {L"%3c", {Arg::c(0x20AC)}, L"  \u20ac"},
        {L"%-3c|", {Arg::c(0x1D11E)}, L"\U0001D11E  |"},
        {L"%d", {Arg::c('A')}, L"65"},  // a character pushed into an integer field prints its code
        {L"%s", {Arg::s(L"ab")}, L"ab"},
        {L"%S", {Arg::s(L"Gr\u00fc\u00dfe \u20ac")}, L"Gr\u00fc\u00dfe \u20ac"},
        {L"%s|", {Arg::s(nullptr)}, L"|"},
        {L"%5s", {Arg::s(L"ab")}, L"   ab"},
        {L"%-5s|", {Arg::s(L"ab")}, L"ab   |"},
        {L"%05s", {Arg::s(L"ab")}, L"000ab"},
        {L"%-05s|", {Arg::s(L"ab")}, L"ab000|"},
        {L"%2s", {Arg::s(L"abc")}, L"abc"},
        {L"%.1s", {Arg::s(L"ab")}, L"a"},
        {L"%5.1s", {Arg::s(L"ab")}, L"a"},  // a cut text gets no padding
        {L"%5.2s", {Arg::s(L"ab")}, L"   ab"},
        {L"%.5s", {Arg::s(L"ab")}, L"ab"},
        {L"%.0s|", {Arg::s(L"ab")}, L"|"},
        {L"%.2s", {Arg::s(L"\U0001D11E\u00e9x")}, L"\U0001D11E\u00e9"},  // precision counts characters
        {L"%4s", {Arg::s(L"\U0001D11E")}, L"   \U0001D11E"},
    });
}

TEST(CStringFormatTest, ACharacterZeroIsKept) {
    const std::wstring text = formatted(L"[%c]", {Arg::c(0)});
    // The length is spelled out because a wide literal read as a plain pointer would end at the
    // zero.
    EXPECT_EQ(std::wstring(L"[\0]", 3), text);
}

// The argument text of the CInvalidArgError that call raises, with its method.
template <class Call>
std::wstring invalidArgOf(Call call) {
    try {
        call();
    } catch (const CInvalidArgError& error) {
        // Joining message and method lets one comparison check both. Another exception type would
        // pass through and fail the test by itself.
        return wideTextOf(error.getArgument()) + L" @ " + wideTextOf(error.getMethod());
    }
    return L"no error";
}

// Construction reads ahead to the first field, so a bad one raises before any push, and the error
// quotes the whole format rather than the field.
TEST(CStringFormatTest, MalformedFieldsRaiseWhileTheFormatIsRead) {
    // The flag limit counts characters, not different flags, so six zeros are refused just like
    // six mixed ones. Widths and precisions beyond 32 bits are refused instead of wrapping, and
    // "%I32d" fails although I64 is accepted.
    const struct {
        const wchar_t* format;
        const wchar_t* message;
    } cases[] = {
        {L"50%", L"invalid format string in '50%'"},
        {L"%", L"invalid format string in '%'"},
        {L"%y", L"invalid format string in '%y'"},
        {L"%n", L"invalid format string in '%n'"},
        {L"%p", L"invalid format string in '%p'"},
        {L"%a", L"invalid format string in '%a'"},
        {L"%5", L"invalid format string in '%5'"},
        {L"%.", L"invalid format string in '%.'"},
        {L"%I32d", L"invalid format string in '%I32d'"},
        {L"%I6d", L"invalid format string in '%I6d'"},
        {L"%Id", L"invalid format string in '%Id'"},
        {L"%lll", L"invalid format string in '%lll'"},
        {L"%hhhd", L"invalid format string in '%hhhd'"},
        {L"%'d", L"invalid format string in '%'d'"},
        {L"%**d", L"invalid format string in '%**d'"},
        {L"%99999999999d", L"invalid format string in '%99999999999d'"},
        {L"%.99999999999f", L"invalid format string in '%.99999999999f'"},
        {L"%\u00e9", L"invalid format string in '%\u00e9'"},
        {L"% #+-0 d", L"too many field flags specified in '% #+-0 d'"},
        {L"%000000d", L"too many field flags specified in '%000000d'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "'" << std::wstring(c.format) << "'");
        EXPECT_EQ(std::wstring(c.message) + L" @ CStringFormat::goToNextFormatField",
                  invalidArgOf([&] { CStringFormat format{String(c.format)}; }));
    }
    // Five flags are the most there can be.
    EXPECT_EQ(L"+5    |", formatted(L"% #+-05d|", {Arg::i(5)}));  // the sign is not counted in the width

    // A malformed second field raises from the push that completes the first.
    CStringFormat format{String("%d and 50%")};
    EXPECT_EQ(L"invalid format string in '%d and 50%' @ CStringFormat::goToNextFormatField",
              invalidArgOf([&] { format.doInt(1, true); }));
}

// Integers fit integer, character and floating fields, characters fit character and integer
// fields, doubles fit floating fields, and texts fit text fields. A push with no field waiting
// raises the same error as a mismatch.
TEST(CStringFormatTest, AnArgumentOfTheWrongKindRaisesBeforeAnythingChanges) {
    const struct {
        const wchar_t* format;
        Arg arg;
        const wchar_t* method;
    } cases[] = {
        {L"%s", Arg::i(1), L"CStringFormat::doInt"},       {L"%d", Arg::d(1.0), L"CStringFormat::doDouble"},
        {L"%c", Arg::d(1.0), L"CStringFormat::doDouble"},  {L"%s", Arg::d(1.0), L"CStringFormat::doDouble"},
        {L"%d", Arg::s(L"x"), L"CStringFormat::doString"}, {L"%c", Arg::s(L"x"), L"CStringFormat::doString"},
        {L"%f", Arg::s(L"x"), L"CStringFormat::doString"}, {L"%s", Arg::c('x'), L"CStringFormat::doChar"},
        {L"%f", Arg::c('x'), L"CStringFormat::doChar"},    {L"no field", Arg::i(1), L"CStringFormat::doInt"},
        {L"", Arg::c('x'), L"CStringFormat::doChar"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "'" << std::wstring(c.format) << "'");
        CStringFormat format{String(c.format)};
        EXPECT_EQ(L"argument does not match the field's format specification for '" + std::wstring(c.format) + L"' @ " +
                      c.method,
                  invalidArgOf([&] { push(format, c.arg); }));
    }

    // After the refused text the field is still waiting, so the integer that follows fills it
    // normally.
    CStringFormat format{String("<%d>")};
    EXPECT_THROW(format.doString(String("x")), CInvalidArgError);
    format.doInt(5, true);
    EXPECT_EQ(L"<5>", wideTextOf(format.getResult()));
}

// A waiting star is checked before the conversion it belongs to, so a double is refused by "%*f"
// and a text by "%*s" although both suit the field itself. The message tells width from precision.
TEST(CStringFormatTest, APendingStarValueTakesOnlyAnInteger) {
    const struct {
        const wchar_t* format;
        std::vector<Arg> args;
        Arg wrong;
        const wchar_t* message;
    } cases[] = {
        {L"%*f", {}, Arg::d(1.0), L"expected integer value (field width) in '%*f' @ CStringFormat::doDouble"},
        {L"%*s", {}, Arg::s(L"x"), L"expected integer value (field width) in '%*s' @ CStringFormat::doString"},
        {L"%.*f", {}, Arg::d(1.0), L"expected integer value (field precision) in '%.*f' @ CStringFormat::doDouble"},
        {L"%.*s", {}, Arg::s(L"x"), L"expected integer value (field precision) in '%.*s' @ CStringFormat::doString"},
        {L"%*.*f",
         {Arg::i(5)},
         Arg::d(1.0),
         L"expected integer value (field precision) in '%*.*f' @ CStringFormat::doDouble"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "'" << std::wstring(c.format) << "'");
        CStringFormat format{String(c.format)};
        // These pushes settle the earlier stars: in "%*.*f" the 5 fills the width, which leaves
        // the precision waiting.
        for (const Arg& arg : c.args)
            push(format, arg);
        EXPECT_EQ(c.message, invalidArgOf([&] { push(format, c.wrong); }));
    }
}

// Asking too early raises but keeps what was pushed, so the caller may push the rest and ask
// again. An extra push raises and leaves the finished text as it was.
TEST(CStringFormatTest, TooFewArgumentsLeaveNoResultAndTooManyRaise) {
    const char detail[] = "CStringFormat: not all parameters have been pushed in yet.";
    {
        CStringFormat format{String("%d %d")};
        format.doInt(1, true);
        try {
            format.getResult();
            FAIL() << "no error";
        } catch (const CInvalidObjectStateError& error) {
            EXPECT_EQ(String(detail), error.getDetail());
        }
        format.doInt(2, true);
        EXPECT_EQ(L"1 2", wideTextOf(format.getResult()));
        EXPECT_EQ(L"argument does not match the field's format specification for '%d %d' @ CStringFormat::doInt",
                  invalidArgOf([&] { format.doInt(3, true); }));
        EXPECT_EQ(L"1 2", wideTextOf(format.toString()));
    }
    {
        // This format needs two integers. The first push only sets the width, so the field is
        // still open and asking raises again.
        CStringFormat format{String("%*d")};
        EXPECT_THROW(format.toString(), CInvalidObjectStateError);
        format.doInt(3, true);
        EXPECT_THROW(format.toString(), CInvalidObjectStateError);
        format.doInt(7, true);
        EXPECT_EQ(L"  7", wideTextOf(format.toString()));
    }
}

}  // namespace
}  // namespace kavu
