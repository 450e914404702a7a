/*
 * Checks how CFileVersion splits the two file version words of a VS_FIXEDFILEINFO into four 16-bit
 * parts and joins them with dots. A table of made-up records covers ordinary and extreme values.
 * The last test takes the record from the version resource of a system file and compares the parts
 * with the halves of its words.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "core/object/New.h"
#include "system/info/win32/CFileVersion.h"
#include "tests/support/StringText.h"

namespace kavu {
namespace win32 {
namespace {

using kavu::test::narrow;

VS_FIXEDFILEINFO fixedInfo(DWORD ms, DWORD ls) {
    VS_FIXEDFILEINFO info;
    ZeroMemory(&info, sizeof(info));
    info.dwSignature = VS_FFI_SIGNATURE;
    info.dwFileVersionMS = ms;
    info.dwFileVersionLS = ls;
    // A product version unlike the file version shows which of the two is read.
    info.dwProductVersionMS = 0x00630063;
    info.dwProductVersionLS = 0x00630063;
    return info;
}

// The high half of ms is the major part and its low half the minor; ls holds build and revision in
// the same way. For 0x1DB11D8A, 0x1DB1 gives build 7601 and 0x1D8A gives revision 7562.
struct VersionCase {
    DWORD ms;
    DWORD ls;
    int major, minor, build, revision;
    const char* text;
};

TEST(CFileVersionTest, PartsAndTextFollowTheFixedRecord) {
    const VersionCase cases[] = {
        {0x00010002, 0x00030004, 1, 2, 3, 4, "1.2.3.4"},
        {0x00060001, 0x1DB11D8A, 6, 1, 7601, 7562, "6.1.7601.7562"},
        {0x00060001, (7601u << 16) | 17514u, 6, 1, 7601, 17514, "6.1.7601.17514"},
        // Parts are unsigned 16-bit: the top value stays 65535 and nothing turns
        // negative.
        {0xFFFFFFFF, 0xFFFFFFFF, 65535, 65535, 65535, 65535, "65535.65535.65535.65535"},
        {0x80008000, 0x00000000, 32768, 32768, 0, 0, "32768.32768.0.0"},
    };
    for (const VersionCase& c : cases) {
        const VS_FIXEDFILEINFO info = fixedInfo(c.ms, c.ls);
        P<IVersion> version = New<CFileVersion>(&info);
        EXPECT_EQ(c.major, version->getMajor()) << c.text;
        EXPECT_EQ(c.minor, version->getMinor()) << c.text;
        EXPECT_EQ(c.build, version->getBuild()) << c.text;
        EXPECT_EQ(c.revision, version->getRevision()) << c.text;
        // The fixed record has room for four parts only, so the extra number is zero.
        EXPECT_EQ(0, version->getExtraNumber()) << c.text;
        EXPECT_EQ(5, version->getKind()) << c.text;
        EXPECT_EQ(c.text, narrow(version->toString()));
    }
}

// The record of a real system file, read the way the file information reads it.
TEST(CFileVersionTest, ReadsTheVersionResourceOfASystemFile) {
    wchar_t path[MAX_PATH];
    ASSERT_GT(GetSystemDirectoryW(path, MAX_PATH), 0u);
    const std::wstring file = std::wstring(path) + L"\\kernel32.dll";
    DWORD handle = 0;
    // A size of 0 means failure or no version resource; otherwise it is the number of bytes the
    // buffer below must hold.
    const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &handle);
    ASSERT_GT(size, 0u);
    std::vector<unsigned char> data(size);
    ASSERT_TRUE(GetFileVersionInfoW(file.c_str(), 0, size, data.data()));
    // VerQueryValueW points this into data and copies nothing, so data must outlive every use of
    // it.
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    // Makes sure the whole structure is there before its fields are read.
    ASSERT_GE(length, sizeof(VS_FIXEDFILEINFO));

    P<IVersion> version = New<CFileVersion>(fixed);
    EXPECT_EQ(static_cast<int>(HIWORD(fixed->dwFileVersionMS)), version->getMajor());
    EXPECT_EQ(static_cast<int>(LOWORD(fixed->dwFileVersionLS)), version->getRevision());
    EXPECT_GE(version->getMajor(), 5);
    // Put together from the raw words, not from the getters, so that an error in the getters
    // cannot hide in the expected text.
    const std::string expected =
        std::to_string(HIWORD(fixed->dwFileVersionMS)) + "." + std::to_string(LOWORD(fixed->dwFileVersionMS)) + "." +
        std::to_string(HIWORD(fixed->dwFileVersionLS)) + "." + std::to_string(LOWORD(fixed->dwFileVersionLS));
    EXPECT_EQ(expected, narrow(version->toString()));
}

}  // namespace
}  // namespace win32
}  // namespace kavu
