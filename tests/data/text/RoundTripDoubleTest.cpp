/*
 * Checks the conversion between double and text in both directions: the text written is the
 * expected short form, reading it back gives the same bits, and neither direction follows the C
 * locale.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

#include "core/errors/CParseError.h"
#include "data/text/RoundTripDouble.h"
#include "tests/support/StringText.h"

namespace kavu {
namespace {

// Compares the stored bytes, so 0.0 and -0.0 count as different, which == would miss.
bool sameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof(double)) == 0;
}

TEST(RoundTripDoubleTest, ShortestExactTexts) {
    EXPECT_EQ(L"0.1", wideTextOf(doubleToRoundTripString(0.1)));
    EXPECT_EQ(L"2", wideTextOf(doubleToRoundTripString(2.0)));
    EXPECT_EQ(L"3.141592653589793", wideTextOf(doubleToRoundTripString(3.141592653589793)));
    EXPECT_EQ(L"0.30000000000000004", wideTextOf(doubleToRoundTripString(0.1 + 0.2)));
    EXPECT_EQ(L"-0", wideTextOf(doubleToRoundTripString(-0.0)));
    EXPECT_EQ(L"inf", wideTextOf(doubleToRoundTripString(std::numeric_limits<double>::infinity())));
    EXPECT_EQ(L"-inf", wideTextOf(doubleToRoundTripString(-std::numeric_limits<double>::infinity())));
    EXPECT_EQ(L"nan", wideTextOf(doubleToRoundTripString(std::numeric_limits<double>::quiet_NaN())));
}

TEST(RoundTripDoubleTest, RandomBitPatternsReadBackExactly) {
    // The fixed seed gives the same 20000 patterns in each run, so a failure can be repeated.
    std::mt19937_64 random(20240611);
    for (int i = 0; i < 20000; ++i) {
        const uint64_t bits = random();
        double value;
        std::memcpy(&value, &bits, sizeof(value));
        // Many bit patterns are NaN, but the text "nan" carries no payload to restore.
        if (std::isnan(value))
            continue;
        const String text = doubleToRoundTripString(value);
        EXPECT_TRUE(sameBits(value, parseRoundTripDouble(text))) << wideTextOf(text);
    }
}

TEST(RoundTripDoubleTest, PointIsADotInEveryLocale) {
    // Copied into a std::string because a later setlocale call may overwrite the returned buffer.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    // German writes a decimal comma, so a conversion that followed the locale would give "1,5".
    ASSERT_NE(nullptr, std::setlocale(LC_ALL, "German_Germany.1252"));
    EXPECT_EQ(L"1.5", wideTextOf(doubleToRoundTripString(1.5)));
    EXPECT_EQ(1.5, parseRoundTripDouble(String(L"1.5")));
    EXPECT_EQ(0.25, asciiToDouble("0.25"));
    std::setlocale(LC_ALL, previous.c_str());
}

TEST(RoundTripDoubleTest, MalformedTextRaisesTheParseError) {
    EXPECT_THROW(parseRoundTripDouble(String(L"1,5")), CParseError);
    // Empty text is an error, not zero.
    EXPECT_THROW(parseRoundTripDouble(String(L"")), CParseError);
    EXPECT_TRUE(std::isinf(parseRoundTripDouble(String(L"-inf"))));
    EXPECT_TRUE(std::isnan(parseRoundTripDouble(String(L"nan"))));
}

}  // namespace
}  // namespace kavu
