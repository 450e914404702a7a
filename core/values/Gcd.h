// The greatest common divisor of two integers. The worker manager derives its timer interval from the
// intervals of its workers with it.
#pragma once

#include <cstdint>

namespace kavu {

// 1 when either value is 0, so that a missing interval never turns the result into 0.
int32_t gcd(int32_t a, int32_t b);

}  // namespace kavu
