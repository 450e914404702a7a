/*
 * Tests a converter that writes unsigned 64-bit values with the digits of a given alphabet, whose
 * length is the base and whose character positions are the digit values. Whole numbers go out
 * through valueToString, but only single digits come back through charToValue, so a caller
 * rebuilds a number itself. Bad alphabets are refused on construction, unknown digits on lookup.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/errors/CInvalidArgError.h"
#include "data/text/CNumericBaseConverter.h"
#include "tests/support/StringText.h"

namespace kavu {
namespace {

const char kBase36[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

TEST(CNumericBaseConverterTest, ValuesInTheAlphabetsBase) {
    // With "ab", 5 is binary 101 and so reads "bab". UINT64_MAX in base 2 needs 64 digits, the
    // longest text a value can have.
    const struct {
        const char* alphabet;
        uint64_t value;
        const wchar_t* text;
    } cases[] = {
        {"0123456789ABCDEF", 255, L"FF"},
        {"0123456789ABCDEF", 0, L"0"},
        {"0123456789ABCDEF", 16, L"10"},
        {"0123456789ABCDEF", UINT64_MAX, L"FFFFFFFFFFFFFFFF"},
        {"01", UINT64_MAX, L"1111111111111111111111111111111111111111111111111111111111111111"},
        {"01234567", 8, L"10"},
        {"0123456789", 1234567890, L"1234567890"},
        {kBase36, 35, L"Z"},
        {kBase36, 36, L"10"},
        {kBase36, UINT64_MAX, L"3W5E11264SGSF"},
        {"ab", 5, L"bab"},
        {"ab", 0, L"a"},  // 0 is the alphabet's zero digit
        {"xyz", 0, L"x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.alphabet << " " << c.value);
        CNumericBaseConverter converter(c.alphabet);
        EXPECT_EQ(c.text, wideTextOf(converter.valueToString(c.value)));
    }
}

TEST(CNumericBaseConverterTest, DigitsReadBack) {
    CNumericBaseConverter hex("0123456789ABCDEF");
    EXPECT_EQ(16, hex.getBase());
    EXPECT_EQ(10, hex.charToValue('A'));
    EXPECT_EQ(0, hex.charToValue('0'));
    EXPECT_EQ(15, hex.charToValue('F'));

    CNumericBaseConverter base36(kBase36);
    EXPECT_EQ(36, base36.getBase());
    const String text = base36.valueToString(0x0123456789ABCDEFull);
    uint64_t value = 0;
    // Digits come most significant first, so each step multiplies what was read by 36 before
    // adding: "10" gives 1, then 36.
    for (int i = 0; i < text->getLength(); ++i)
        value = value * 36 + static_cast<uint64_t>(base36.charToValue(static_cast<char>(text->charAt(i))));
    EXPECT_EQ(0x0123456789ABCDEFull, value);

    // A character that occurs twice has the value of its first occurrence.
    EXPECT_EQ(0, CNumericBaseConverter("abca").charToValue('a'));
}

TEST(CNumericBaseConverterTest, ACharacterOutsideTheAlphabetRaises) {
    CNumericBaseConverter hex("0123456789ABCDEF");
    // Lookup is case-sensitive, and the alphabet's terminating zero is not one of its digits.
    for (char c : {'a', 'G', ' ', '\0'}) {
        SCOPED_TRACE(static_cast<int>(c));
        try {
            hex.charToValue(c);
            FAIL() << "no error";
        } catch (const CInvalidArgError& error) {
            // For the zero character the message has nothing between the quotes, so the expected
            // text must be empty and not a string holding one NUL.
            const std::wstring shown = c ? std::wstring(1, static_cast<wchar_t>(c)) : std::wstring();
            EXPECT_EQ(L"Character '" + shown + L"' unsupported or not value of base '16'",
                      wideTextOf(error.getArgument()));
            EXPECT_TRUE(error.getMethod()->isNull());
        }
    }
}

TEST(CNumericBaseConverterTest, AnAlphabetNeedsTwoCharacters) {
    // A null pointer raises the same error as a text that is too short.
    EXPECT_THROW(CNumericBaseConverter(nullptr), CInvalidArgError);
    EXPECT_THROW(CNumericBaseConverter(""), CInvalidArgError);
    EXPECT_THROW(CNumericBaseConverter("0"), CInvalidArgError);
    EXPECT_EQ(2, CNumericBaseConverter("01").getBase());
}

}  // namespace
}  // namespace kavu
