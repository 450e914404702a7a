/*
 * Checks the version queries against what GetVersionExW reports on the running machine. The first
 * test derives its expectations from that pair, so it holds on NT whatever the version; the second
 * uses fixed numbers and skips itself unless the system is 6.1.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include "core/win32/WindowsVersion.h"

namespace kavu {
namespace win32 {
namespace {

// The largest 32-bit value, a version part that no running system reaches, so an "at least" test
// on it fails.
const uint32_t kNever = 0xFFFFFFFFu;

// The version the tests compare with, read the same way the functions read it.
OSVERSIONINFOW runningVersion() {
    OSVERSIONINFOW info = {};
    // GetVersionExW fails unless the size is filled in first.
    info.dwOSVersionInfoSize = sizeof(info);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    GetVersionExW(&info);
#pragma GCC diagnostic pop
    return info;
}

TEST(WindowsVersionTest, ComparesWithTheRunningNtVersion) {
    OSVERSIONINFOW v = runningVersion();
    // Five 4-byte fields and 128 two-byte characters: 20 + 256 = 276.
    ASSERT_EQ(276u, sizeof(OSVERSIONINFOW));
    ASSERT_EQ(static_cast<DWORD>(VER_PLATFORM_WIN32_NT), v.dwPlatformId) << "these tests run on NT";
    EXPECT_TRUE(isWindowsNT());
    uint32_t major = v.dwMajorVersion;
    uint32_t minor = v.dwMinorVersion;

    struct Case {
        uint32_t ntMajor, ntMinor, w9xMajor, w9xMinor;
        bool expected;
    };
    // On 6.1, 5.99 passes because the lower major decides, while 7.0 fails. The 9x pair doesn't
    // count on NT: even 0.0 there gives false.
    const Case cases[] = {
        {major, minor, kNever, kNever, true},  {major, minor + 1, kNever, kNever, false},
        {major - 1, 99, kNever, kNever, true}, {major + 1, 0, kNever, kNever, false},
        {kNever, kNever, 4, 10, false},        {major, kNever, 0, 0, false},
        {0, 0, kNever, kNever, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, isWindowsVersionAtLeast(c.ntMajor, c.ntMinor, c.w9xMajor, c.w9xMinor))
            << c.ntMajor << "." << c.ntMinor;
    }

    EXPECT_TRUE(isWindowsVersion(major, minor));
    // The major must match exactly and the minor is a minimum: on 6.1, 6.0 passes, 6.2 and 5.0
    // fail.
    EXPECT_TRUE(isWindowsVersion(major, 0));
    EXPECT_FALSE(isWindowsVersion(major, minor + 1));
    EXPECT_FALSE(isWindowsVersion(major - 1, 0));
    EXPECT_FALSE(isWindowsVersion(major, kNever));
    EXPECT_FALSE(isWindowsVersion(kNever, 0));
}

TEST(WindowsVersionTest, NamedQueriesOnWindows7) {
    OSVERSIONINFOW v = runningVersion();
    if (v.dwMajorVersion != 6 || v.dwMinorVersion != 1)
        GTEST_SKIP() << "runs on NT 6.1 (the test prefix's default)";
    EXPECT_TRUE(isWindowsVersionAtLeast(6, 0, kNever, kNever));
    EXPECT_FALSE(isWindowsVersionAtLeast(6, 2, kNever, kNever));
    EXPECT_TRUE(isWindowsVersionAtLeast(5, 9, kNever, kNever));
    EXPECT_FALSE(isWindowsVersionAtLeast(kNever, kNever, 4, 10));
    EXPECT_FALSE(isWindowsVersion(5, 1));
}

}  // namespace
}  // namespace win32
}  // namespace kavu
