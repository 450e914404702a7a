/*
 * Gives real files and folders known times through SetFileTime and checks that CFileTimes reports
 * them in milliseconds since 1900. A constant goes through fileTimeOf and setTimes to the disk and
 * comes back through IFileTimes to expectSetTimes. Times are set before the object is built, so it
 * does not matter whether it reads them at construction or in the getters.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include "core/object/New.h"
#include "core/win32/CScopedHandle.h"
#include "data/uri/CURI.h"
#include "filesystem/win32/CFileTimes.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"

namespace kavu {
namespace win32 {
namespace {

// 2021-03-04 05:06:07.089 UTC in milliseconds since 1900, and the same with 100-ns ticks below the
// millisecond that the reading must drop.
const int64_t kWriteMs = 3823995967089LL;
const int64_t kAccessMs = 3823999999123LL;
const int64_t kCreationMs = 3820000000456LL;
// The 100-ns ticks from 1601-01-01, where FILETIME starts, to 1900-01-01: 109207 days of
// 864000000000 ticks.
const int64_t kFileTimeAt1900 = 94354848000000000LL;

// extraTicks has to stay within 0 to 9999, as 10000 ticks make the next millisecond.
FILETIME fileTimeOf(int64_t ms, int64_t extraTicks) {
    const uint64_t value = static_cast<uint64_t>(ms * 10000 + kFileTimeAt1900 + extraTicks);
    FILETIME time;
    time.dwLowDateTime = static_cast<DWORD>(value);
    time.dwHighDateTime = static_cast<DWORD>(value >> 32);
    return time;
}

void setTimes(const std::wstring& path) {
    // Without FILE_FLAG_BACKUP_SEMANTICS CreateFileW cannot open a folder, which FolderHasItsTimes
    // needs.
    CScopedHandle file(CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    ASSERT_TRUE(file.isValid());
    // With 9999 or 5000 extra ticks, rounding to the nearest millisecond would read one too high;
    // only dropping them gives the constant back.
    const FILETIME creation = fileTimeOf(kCreationMs, 9999);
    const FILETIME access = fileTimeOf(kAccessMs, 5000);
    const FILETIME write = fileTimeOf(kWriteMs, 1);
    ASSERT_TRUE(SetFileTime(file.get(), &creation, &access, &write));
}

void expectSetTimes(IFileTimes* times) {
    EXPECT_EQ(kWriteMs, times->getLastWriteTime());
    EXPECT_EQ(kAccessMs, times->getLastAccessTime());
    // Wine does not keep a creation time that is set.
    if (!test::isRunningOnWine())
        EXPECT_EQ(kCreationMs, times->getCreationTime());
    else
        EXPECT_NE(0, times->getCreationTime());
}

class CFileTimesTest : public ::testing::Test {
protected:
    test::TempFolder m_folder;
};

TEST_F(CFileTimesTest, FileTimesAreReadToTheMillisecond) {
    m_folder.write(L"a.txt", "text");
    setTimes(m_folder.pathOf(L"a.txt"));
    P<IFileTimes> times = New<CFileTimes>(m_folder.uriOf(L"a.txt").get());
    expectSetTimes(times.get());
}

TEST_F(CFileTimesTest, FolderHasItsTimes) {
    CreateDirectoryW(m_folder.pathOf(L"sub").c_str(), nullptr);
    setTimes(m_folder.pathOf(L"sub"));
    P<IFileTimes> times = New<CFileTimes>(m_folder.uriOf(L"sub").get());
    expectSetTimes(times.get());
}

TEST_F(CFileTimesTest, FileHeldOpenWithoutSharingHasItsTimes) {
    m_folder.write(L"held.txt", "text");
    setTimes(m_folder.pathOf(L"held.txt"));
    // Share mode 0 makes a second open for reading or writing data fail while this handle lives,
    // so the times must be had without one.
    CScopedHandle held(CreateFileW(m_folder.pathOf(L"held.txt").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                   OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held.isValid());
    P<IFileTimes> times = New<CFileTimes>(m_folder.uriOf(L"held.txt").get());
    EXPECT_EQ(kWriteMs, times->getLastWriteTime());
    EXPECT_EQ(kAccessMs, times->getLastAccessTime());
}

TEST_F(CFileTimesTest, MissingFileOrEmptyUriGivesZeros) {
    P<IURI> uris[] = {m_folder.uriOf(L"missing.txt"), New<CURI>(String(""))};
    for (const P<IURI>& uri : uris) {
        P<IFileTimes> times = New<CFileTimes>(uri.get());
        EXPECT_EQ(0, times->getCreationTime());
        EXPECT_EQ(0, times->getLastAccessTime());
        EXPECT_EQ(0, times->getLastWriteTime());
    }
}

// Three different values, one of them before 1900, would show swapped arguments or a lost sign.
TEST(CFileTimesValuesTest, GivenTimesAreKept) {
    P<IFileTimes> times = New<kavu::CFileTimes>(1, -2, 3);
    EXPECT_EQ(1, times->getCreationTime());
    EXPECT_EQ(-2, times->getLastAccessTime());
    EXPECT_EQ(3, times->getLastWriteTime());
}

}  // namespace
}  // namespace win32
}  // namespace kavu
