#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>

#include "data/json/QuickDoubles.h"
#include "data/text/RoundTripDouble.h"
#include "tests/support/StringText.h"

namespace kavu {
namespace {

using quickDoubles::kMaxShortTextUnits;
using quickDoubles::quickDecimalToDouble;
using quickDoubles::quickShortText;

bool sameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof(double)) == 0;
}

// Random digits of up to 15 figures, scaled by a power of ten of the quick range.
struct Decimal {
    uint64_t digits;
    int scale;
};

Decimal randomDecimal(std::mt19937_64& random) {
    const int figures = 1 + static_cast<int>(random() % 15);
    uint64_t limit = 1;
    for (int i = 0; i < figures; ++i)
        limit *= 10;
    return {random() % limit, static_cast<int>(random() % 45) - 22};
}

// Rounding to the x87 unit's 64 bits first and then to 53 would get some of these wrong: the quick
// conversion must round once, as the runtime's reader does.
TEST(QuickDoublesTest, DecimalsConvertAsTheCorrectlyRoundingReader) {
    std::mt19937_64 random(7);
    for (int i = 0; i < 100000; ++i) {
        const Decimal decimal = randomDecimal(random);
        const bool negative = (i & 1) != 0;
        double quick = 0;
        ASSERT_TRUE(quickDecimalToDouble(decimal.digits, decimal.scale, negative, &quick));
        const std::string text =
            (negative ? "-" : "") + std::to_string(decimal.digits) + "e" + std::to_string(decimal.scale);
        ASSERT_TRUE(sameBits(asciiToDouble(text.c_str()), quick)) << text;
    }
}

TEST(QuickDoublesTest, DecimalsOutsideTheExactRangeAreDeclined) {
    double value = 1.5;
    EXPECT_FALSE(quickDecimalToDouble(uint64_t(1) << 53, 0, false, &value));
    EXPECT_FALSE(quickDecimalToDouble(1, 23, false, &value));
    EXPECT_FALSE(quickDecimalToDouble(1, -23, false, &value));
    EXPECT_EQ(1.5, value);
}

std::wstring quickTextOf(double value) {
    wchar_t text[kMaxShortTextUnits];
    return std::wstring(text, static_cast<size_t>(quickShortText(value, text)));
}

// The quick text is the round-trip text itself whenever it is given, and it is given for the
// common values: short decimals between 0.0001 and 1e15.
TEST(QuickDoublesTest, ShortTextsAreTheRoundTripTexts) {
    std::mt19937_64 random(11);
    int quick = 0;
    const int count = 100000;
    for (int i = 0; i < count; ++i) {
        double value;
        if (i % 2 == 0) {
            const Decimal decimal = randomDecimal(random);
            const std::string text = std::to_string(decimal.digits) + "e" + std::to_string(decimal.scale);
            value = asciiToDouble(text.c_str());
        } else {
            const uint64_t bits = random();
            std::memcpy(&value, &bits, sizeof(value));
        }
        if (i % 3 == 0)
            value = -value;
        const std::wstring text = quickTextOf(value);
        if (text.empty())
            continue;
        ++quick;
        ASSERT_EQ(wideTextOf(doubleToRoundTripString(value)), text);
    }
    EXPECT_GT(quick, count / 5);
}

TEST(QuickDoublesTest, ShortTextCases) {
    const struct {
        double value;
        const wchar_t* text;
    } cases[] = {
        {0.0, L"0"},
        {3.0, L"3"},
        {-0.5, L"-0.5"},
        {0.000125, L"0.000125"},
        {12.345125, L"12.345125"},
        {1e14, L"100000000000000"},
        {999999999999999.0, L"999999999999999"},
        {0.1, L"0.1"},
        {123456.789, L"123456.789"},
        // Needing 16 or 17 digits, an exponent, or no digits at all: the slower way.
        {0.1 + 0.2, L""},
        {1e15, L""},
        {9.99e-5, L""},
        {-0.0, L""},
        {1.0 / 3, L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.text, quickTextOf(c.value)) << c.text;
}

}  // namespace
}  // namespace kavu
