/*
 * Checks small value helpers: rectangle intersection, the greatest common divisor, the boxes
 * around plain values, and how an array compares its elements. The first two walk through tables
 * of inputs and print the failing values, so one wrong row can be found without a debugger. The
 * box tests use values that would change if they passed through a wider or narrower type.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>

#include "core/collections/CArray.h"
#include "core/object/New.h"
#include "core/values/CBool.h"
#include "core/values/CFloat.h"
#include "core/values/CInt.h"
#include "core/values/CInt64.h"
#include "core/values/CRect.h"
#include "core/values/Gcd.h"

namespace kavu {
namespace {

TEST(RectTest, IntersectsOrGivesTheEmptyRectangle) {
    struct Case {
        CRect a;
        CRect b;
        CRect expected;
    };
    // Rows are x, y, width, height. In the first, the right edge is min(10, 15) = 10 and the left
    // edge 5, so the width is 5. Rectangles that only touch, or lie apart, give all zeros,
    // position included.
    const Case cases[] = {
        {{0, 0, 10, 10}, {5, 5, 10, 10}, {5, 5, 5, 5}},
        {{5, 5, 10, 10}, {0, 0, 10, 10}, {5, 5, 5, 5}},
        {{0, 0, 10, 10}, {20, 20, 5, 5}, {0, 0, 0, 0}},
        {{0, 0, 10, 10}, {10, 0, 5, 5}, {0, 0, 0, 0}},
        {{0, 0, 10, 10}, {2, 3, 4, 5}, {2, 3, 4, 5}},
        {{2, 3, 4, 5}, {0, 0, 10, 10}, {2, 3, 4, 5}},
        {{-5, -5, 10, 10}, {0, 0, 10, 10}, {0, 0, 5, 5}},
        // Extents whose ends lie past the 32-bit range still clip to the other rectangle.
        {{10, 20, INT32_MAX, INT32_MAX}, {0, 0, 40, 30}, {10, 20, 30, 10}},
        {{0, 0, 40, 30}, {10, 20, INT32_MAX, INT32_MAX}, {10, 20, 30, 10}},
        {{INT32_MIN, INT32_MIN, 10, 10}, {0, 0, 4, 4}, {0, 0, 0, 0}},
        {{INT32_MIN, 0, INT32_MAX, 4}, {-5, 0, 20, 4}, {-5, 0, 4, 4}},
        {{100, 0, 5, 5}, {INT32_MIN, 0, INT32_MAX, 10}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        CRect r = c.a.intersect(c.b);
        EXPECT_EQ(c.expected, r) << r.x << "," << r.y << "," << r.width << "," << r.height;
    }
}

TEST(GcdTest, EuclidWithOneForZero) {
    struct Case {
        int32_t a;
        int32_t b;
        int32_t expected;
    };
    // A zero on either side gives 1, so gcd(7, 0) is 1 and not 7. The last row matters because
    // INT32_MIN % -1 overflows in C++ and can trap on x86.
    const Case cases[] = {{12, 18, 6}, {18, 12, 6}, {7, 0, 1},       {0, 0, 1},
                          {0, 5, 1},   {7, 13, 1},  {100, 100, 100}, {INT32_MIN, -1, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, gcd(c.a, c.b)) << c.a << "," << c.b;
}

TEST(ValueBoxesTest, KeepTheirValuesExactly) {
    P<CFloat> f = New<CFloat>(0.1f);
    EXPECT_EQ(0.1f, f->getValue());
    // The float nearest to 0.1 differs from the double nearest to it, so equality here would mean
    // the box had not stored a float.
    EXPECT_NE(0.1, static_cast<double>(f->getValue()));
    // Needs more than 32 bits: cut to an int it would become 1.
    P<CInt64> big = New<CInt64>((int64_t(1) << 40) + 1);
    EXPECT_EQ((int64_t(1) << 40) + 1, big->getValue());
    big->setValue(-(int64_t(1) << 40));
    EXPECT_EQ(-(int64_t(1) << 40), big->getValue());
    P<CBool> flag = New<CBool>(false);
    flag->setValue(true);
    EXPECT_TRUE(flag->getValue());
}

TEST(ValueBoxesTest, EqualBoxesAreDifferentElements) {
    P<CInt> one = New<CInt>(1);
    P<CInt> same = New<CInt>(1);
    P<CArray> array = New<CArray>();
    array->add(one);
    // The array looks for the same object, not for an equal value, so a second box holding 1 is
    // not found and cannot remove the first.
    EXPECT_FALSE(array->contains(same));
    EXPECT_FALSE(array->remove(same));
    EXPECT_TRUE(array->contains(one));
}

}  // namespace
}  // namespace kavu
