/*
 * Pins how boxed values are read as plain numbers: which boxes a read accepts, how the value is
 * converted, and when the caller's default is used instead. The plain forms return the result,
 * while the try forms store it through a pointer and return whether a value was found.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "core/object/CObject.h"
#include "core/object/New.h"
#include "core/values/CBool.h"
#include "core/values/CDouble.h"
#include "core/values/CFloat.h"
#include "core/values/CInt.h"
#include "core/values/CInt64.h"
#include "data/text/NumberConversion.h"

namespace kavu {
namespace {

// An object that is no value box.
class CPlainObject : public CObject {};

TEST(BoxedValueReadsTest, IntegersTakeEveryNumberBox) {
    EXPECT_EQ(7, toInt(New<CInt>(7), 0));
    // 4294967297 is 2^32 + 1, so keeping the low 32 bits leaves 1.
    EXPECT_EQ(1, toInt(New<CInt64>(4294967297LL), 0));
    EXPECT_EQ(-2, toInt(New<CDouble>(-2.9), 0));
    EXPECT_EQ(3, toInt(New<CFloat>(3.7f), 0));
    // Doubles outside the range, and NaN, give the smallest integer rather than the default.
    EXPECT_EQ(INT32_MIN, toInt(New<CDouble>(1e20), 0));
    EXPECT_EQ(INT32_MIN, toInt(New<CDouble>(std::numeric_limits<double>::quiet_NaN()), 0));
    // A boolean box does not count as a number, so the default comes back, as it does for null.
    EXPECT_EQ(9, toInt(New<CBool>(true), 9));
    EXPECT_EQ(9, toInt(nullptr, 9));

    EXPECT_EQ(-5, toInt64(New<CInt>(-5), 0));
    EXPECT_EQ(int64_t(1) << 40, toInt64(New<CDouble>(1099511627776.5), 0));
    EXPECT_EQ(INT64_MIN, toInt64(New<CDouble>(1e30), 0));
    EXPECT_EQ(-3, toInt64(New<CFloat>(-3.5f), 0));
}

TEST(BoxedValueReadsTest, FloatingReadsWidenOrRound) {
    EXPECT_EQ(0.1f, toFloat(New<CDouble>(0.1), 0));
    // Widening keeps the float's rounding error, so the expected value is the widened 0.1f and not
    // 0.1.
    EXPECT_DOUBLE_EQ(static_cast<double>(0.1f), toDouble(New<CFloat>(0.1f), 0));
    EXPECT_DOUBLE_EQ(4294967297.0, toDouble(New<CInt64>(4294967297LL), 0));
    EXPECT_DOUBLE_EQ(-4.0, toDouble(New<CInt>(-4), 0));
    EXPECT_DOUBLE_EQ(1.5, toDouble(New<CBool>(true), 1.5));
    EXPECT_EQ(2.0f, toFloat(New<CInt>(2), 2.5f));
}

TEST(BoxedValueReadsTest, TryFormsReportWhetherAValueWasFound) {
    bool flag = false;
    EXPECT_TRUE(tryToBool(&flag, New<CBool>(true), false));
    EXPECT_TRUE(flag);
    // flag is true here, so the false seen next shows that a failed read stores the default over
    // the old value.
    EXPECT_FALSE(tryToBool(&flag, New<CInt>(1), false));
    EXPECT_FALSE(flag);

    int i = 0;
    EXPECT_FALSE(tryToInt(&i, New<CPlainObject>(), 42));
    EXPECT_EQ(42, i);
    int64_t l = 0;
    EXPECT_TRUE(tryToInt64(&l, New<CInt64>(-1), 5));
    EXPECT_EQ(-1, l);
    float f = 0;
    EXPECT_FALSE(tryToFloat(&f, nullptr, 1.25f));
    EXPECT_EQ(1.25f, f);
    double d = 0;
    EXPECT_TRUE(tryToDouble(&d, New<CInt>(3), 0));
    EXPECT_DOUBLE_EQ(3.0, d);
}

}  // namespace
}  // namespace kavu
