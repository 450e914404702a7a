// What the benchmarks under tools/ share: a millisecond clock, the best of several timed runs, and
// the figure line that scripts/bench.sh gathers into its table.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstdio>

namespace kavu {
namespace bench {

inline double nowMs() {
    static const LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

// The shortest of runs calls of f, in milliseconds.
template <class F>
double bestMs(int runs, F f) {
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        const double start = nowMs();
        f();
        best = std::min(best, nowMs() - start);
    }
    return best;
}

// "BENCH name|value|unit|goal": one row of bench.sh's table. goal is text such as "<= 3", or "-"
// for a figure shown without one.
inline void benchLine(const char* name, double value, const char* unit, const char* goal) {
    if (value >= 10000 || value <= -10000)
        std::printf("BENCH %s|%.0f|%s|%s\n", name, value, unit, goal);
    else
        std::printf("BENCH %s|%.4g|%s|%s\n", name, value, unit, goal);
    std::fflush(stdout);
}

}  // namespace bench
}  // namespace kavu
