// Wine stores a file name on the Unix file system in the encoding of the Unix locale: under LC_ALL=C,
// the locale of the test runs, a name with characters outside ASCII cannot be made at all. A test of
// such names then runs again in a child whose Unix locale is C.UTF-8, which keeps the ANSI code page.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "tests/support/ChildProcess.h"

namespace kavu {
namespace test {

const wchar_t kUTF8NamesChildVariable[] = L"KAVU_UTF8_NAMES_CHILD";

// True when a folder of that name can be made in folder; it is removed again.
inline bool storesName(const std::wstring& folder, const std::wstring& name) {
    const std::wstring path = folder + L"\\" + name;
    if (!CreateDirectoryW(path.c_str(), nullptr))
        return false;
    RemoveDirectoryW(path.c_str());
    return true;
}

// For a test that cannot store its names in this process: runs the tests of filter in the child
// and takes over their result, or skips where no process can store them.
inline void runWhereNamesAreStored(const std::wstring& filter) {
    if (!isRunningOnWine() || !environmentValue(kUTF8NamesChildVariable).empty())
        GTEST_SKIP() << "this file system cannot store names outside ASCII";
    const ChildResult child = runThisProgram(filter, {{L"LC_ALL", L"C.UTF-8"}, {kUTF8NamesChildVariable, L"1"}}, true);
    ASSERT_TRUE(child.started) << child.startError;
    if (child.output.find("result=\"skipped\"") != std::string::npos)
        GTEST_SKIP() << "no C.UTF-8 locale for a Wine process on this machine";
    EXPECT_EQ(0u, child.exitCode) << child.output;
}

// For a test of names with "\u00C4": when folder cannot store it, runs the current test again in a
// child that can and returns true, and the test body ends there.
inline bool rerunsCurrentTestWhereNamesAreStored(const std::wstring& folder) {
    if (storesName(folder, L"\u00C4"))
        return false;
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = std::string(test->test_suite_name()) + "." + test->name();
    runWhereNamesAreStored(std::wstring(name.begin(), name.end()));
    return true;
}

}  // namespace test
}  // namespace kavu
