// Runs one test of the calling program again in a child process under Wine's heap checks
// (WINEDEBUG=warn+heap), where a freed block is filled at once, so that touching an object after its
// last reference went crashes there instead of reading stale bytes. The child's own test body runs
// only inside that child (isHeapCheckedChild) and skips itself in a normal run.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/support/ChildProcess.h"

namespace kavu {
namespace test {

inline bool isHeapCheckedChild() {
    return environmentValue(L"KAVU_HEAP_CHECKED_CHILD") == L"1";
}

// Runs the test named by filter (one test) in a heap-checked child and expects it to pass and end
// cleanly.
inline void expectCleanUnderHeapChecks(const std::wstring& filter) {
    const ChildResult child =
        runThisProgram(filter, {{L"WINEDEBUG", L"warn+heap"}, {L"KAVU_HEAP_CHECKED_CHILD", L"1"}});
    ASSERT_TRUE(child.started) << child.startError;
    EXPECT_EQ(0u, child.exitCode) << child.output;
    EXPECT_NE(std::string::npos, child.output.find("[  PASSED  ] 1 test")) << child.output;
}

}  // namespace test
}  // namespace kavu
