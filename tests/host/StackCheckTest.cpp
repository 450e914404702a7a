// The measuring call itself: it must tell a callee that removes its arguments from one that does not,
// or the export checks prove nothing.
#include "tests/host/StackCheck.h"

#include <gtest/gtest.h>

namespace {

extern "C" int __stdcall addPopping(int a, int b, int c) {
    return a + b * 10 + c * 100;
}

extern "C" int __cdecl addLeaving(int a, int b) {
    return a - b;
}

extern "C" int __stdcall takesOneButIsCalledWithTwo(int a) {
    return a;
}

TEST(StackCheck, TellsTheConventionsApart) {
    const uint32_t three[] = {1, 2, 3};
    StackCall call = callMeasuringStack(reinterpret_cast<const void*>(&addPopping), three, 3);
    EXPECT_EQ(call.result, 321u);
    EXPECT_EQ(call.leftOnStack, 0);

    const uint32_t two[] = {7, 5};
    call = callMeasuringStack(reinterpret_cast<const void*>(&addLeaving), two, 2);
    EXPECT_EQ(call.result, 2u);
    EXPECT_EQ(call.leftOnStack, 8);

    call = callMeasuringStack(reinterpret_cast<const void*>(&takesOneButIsCalledWithTwo), two, 2);
    EXPECT_EQ(call.result, 7u);
    EXPECT_EQ(call.leftOnStack, 4);
}

}  // namespace
