#include "data/json/QuickDoubles.h"

#include <cmath>
#include <cstring>

namespace kavu {
namespace quickDoubles {

namespace {

// 10^0 .. 10^22: every one a double exactly.
const double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                               1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
const int kMaxExactPower = 22;
const uint64_t kTwoTo53 = uint64_t(1) << 53;
const uint64_t kTenTo14 = 100000000000000ull;
const uint64_t kTenTo15 = 1000000000000000ull;
// Fifteen digits of a magnitude from 0.0001 on: at most 18 after the point.
const int kMostDecimals = 18;

// integer x factor, or integer / factor, rounded once to a double, to nearest. The x87 unit of this
// 32-bit build keeps 64 bits of significand unless told otherwise, and rounding to those first and
// then to a double's 53 can differ from rounding once; so the step runs with 53-bit precision and
// rounding to nearest, all exceptions masked, and the caller's control word back afterwards.
double roundedOnce(uint64_t integer, double factor, bool divide) {
    const int64_t operand = static_cast<int64_t>(integer);
    double result;
#if defined(__i386__)
    uint16_t saved;
    __asm__ volatile("fnstcw %0" : "=m"(saved));
    const uint16_t exact = static_cast<uint16_t>((saved & ~0x0F00) | 0x0200 | 0x003F);
    const int32_t dividing = divide ? 1 : 0;
    __asm__ volatile(
        "fldcw %[exact]\n\t"
        "fildll %[operand]\n\t"
        "testl %[dividing], %[dividing]\n\t"
        "jz 1f\n\t"
        "fdivl %[factor]\n\t"
        "jmp 2f\n"
        "1:\n\t"
        "fmull %[factor]\n"
        "2:\n\t"
        "fstpl %[result]\n\t"
        "fldcw %[saved]"
        : [result] "=m"(result)
        : [exact] "m"(exact), [operand] "m"(operand), [factor] "m"(factor), [saved] "m"(saved), [dividing] "r"(dividing)
        : "cc", "st", "st(1)", "st(2)", "st(3)", "st(4)", "st(5)", "st(6)", "st(7)");
#else
    // Elsewhere doubles are computed as doubles: one operation rounds once.
    result = divide ? static_cast<double>(operand) / factor : static_cast<double>(operand) * factor;
#endif
    return result;
}

bool sameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof(double)) == 0;
}

}  // namespace

bool quickDecimalToDouble(uint64_t digits, int scale, bool negative, double* value) {
    if (digits >= kTwoTo53 || scale < -kMaxExactPower || scale > kMaxExactPower)
        return false;
    // digits and the power are both exact, so the one rounding of the step is the only one.
    const double magnitude =
        scale < 0 ? roundedOnce(digits, kPowersOfTen[-scale], true) : roundedOnce(digits, kPowersOfTen[scale], false);
    *value = negative ? -magnitude : magnitude;
    return true;
}

int quickShortText(double value, wchar_t* text) {
    int length = 0;
    if (value == 0) {
        if (std::signbit(value))
            return 0;
        text[length++] = L'0';
        return length;
    }
    const bool negative = value < 0;
    const double magnitude = negative ? -value : value;
    if (!(magnitude >= 1e-4 && magnitude < 1e15))
        return 0;
    // decimals: how many digits follow the point when the value is written with 15 significant
    // ones; first guessed from the magnitude, then put right by the candidate digits.
    int exponent = 14;
    const double shifted = magnitude * 1e4;
    while (exponent > -4 && shifted < kPowersOfTen[exponent + 4])
        --exponent;
    int decimals = 14 - exponent;
    uint64_t digits = 0;
    for (int attempt = 0; attempt < 3; ++attempt) {
        // A candidate only: whether the digits are right is checked exactly below.
        const long double scaled = static_cast<long double>(magnitude) * kPowersOfTen[decimals];
        digits = static_cast<uint64_t>(scaled + 0.5L);
        if (digits >= kTenTo15 && decimals > 0)
            --decimals;
        else if (digits < kTenTo14 && decimals < kMostDecimals)
            ++decimals;
        else
            break;
    }
    if (digits < kTenTo14 || digits >= kTenTo15)
        return 0;
    // The fifteen digits read back as the value: then they are also the nearest fifteen, which
    // "%.15g" writes, since a double's half step is far below half a step of the fifteenth digit.
    if (!sameBits(roundedOnce(digits, kPowersOfTen[decimals], true), magnitude))
        return 0;
    wchar_t figures[15];
    for (int i = 14; i >= 0; --i, digits /= 10)
        figures[i] = static_cast<wchar_t>(L'0' + digits % 10);
    // Trailing zeros of the fraction are left out, and the point with them when nothing remains.
    int kept = 15;
    int fraction = decimals;
    while (fraction > 0 && figures[kept - 1] == L'0') {
        --kept;
        --fraction;
    }
    if (negative)
        text[length++] = L'-';
    const int whole = 15 - decimals;
    if (whole > 0) {
        for (int i = 0; i < whole; ++i)
            text[length++] = figures[i];
    } else {
        text[length++] = L'0';
    }
    if (fraction > 0) {
        text[length++] = L'.';
        for (int i = whole; i < 0; ++i)
            text[length++] = L'0';
        for (int i = whole > 0 ? whole : 0; i < kept; ++i)
            text[length++] = figures[i];
    }
    return length;
}

}  // namespace quickDoubles
}  // namespace kavu
