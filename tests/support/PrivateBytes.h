// The process's private bytes (its committed private memory), for leak checks over many cycles.
#pragma once

#include <windows.h>
#include <psapi.h>

namespace kavu {
namespace test {

// Wine leaves PrivateUsage at 0 and reports the same commit charge as PagefileUsage, which on Windows
// equals PrivateUsage.
inline SIZE_T privateBytes() {
    PROCESS_MEMORY_COUNTERS_EX counters = {};
    counters.cb = sizeof(counters);
    K32GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                            sizeof(counters));
    return counters.PrivateUsage != 0 ? counters.PrivateUsage : counters.PagefileUsage;
}

}  // namespace test
}  // namespace kavu
