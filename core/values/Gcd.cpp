#include "core/values/Gcd.h"

namespace kavu {

int32_t gcd(int32_t a, int32_t b) {
    if (a == 0 || b == 0) {
        return 1;
    }
    // INT32_MIN % -1 traps on x86 although its remainder is 0: a divisor of -1 always ends the walk.
    while (b != -1 && a % b != 0) {
        int32_t r = a % b;
        a = b;
        b = r;
    }
    return b;
}

}  // namespace kavu
