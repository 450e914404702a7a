// Exact shortcuts between doubles and short decimal texts, which the JSON parser and printer take
// for the common numbers before the runtime's slower conversions. Each gives the very result the
// correctly rounding conversion gives, or declines.
#pragma once

#include <cstdint>

namespace kavu {
namespace quickDoubles {

// The most units quickShortText writes.
const int kMaxShortTextUnits = 24;

// The double nearest to digits x 10^scale (negated when negative) when one correctly rounded step
// gives it: digits below 2^53 and scale within -22 .. 22. False otherwise, with value unchanged.
bool quickDecimalToDouble(uint64_t digits, int scale, bool negative, double* value);

// The text the runtime's "%.15g" writes for value, when that text reads back as value and needs no
// exponent (zero and magnitudes from 0.0001 below 1e15); returns its length, or 0 when the value
// needs the slower way.
int quickShortText(double value, wchar_t* text);

}  // namespace quickDoubles
}  // namespace kavu
