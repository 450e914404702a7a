/*
 * Checks the text rules for Windows paths: trimming, prefixes, wildcards, temporary names,
 * long-path conversion, parents and last segments. Most cases are plain text in and text out, with
 * paths that need not exist. Relative paths are the exception, as they depend on the process's
 * current folder, which one test changes and puts back.
 */
#include "data/files/win32/WindowsPathText.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "tests/data/store/TempFiles.h"

namespace kavu {
namespace win32 {
namespace {

TEST(WindowsPathTextTest, EditsKeepDriveRootsAndNameLiteralPaths) {
    EXPECT_EQ(L"C:\\", withoutTrailingSeparators(L"C:\\"));
    // A drive root keeps one separator, since C: alone means the current folder of that drive.
    EXPECT_EQ(L"C:\\", withoutTrailingSeparators(L"C:\\\\/"));
    EXPECT_EQ(L"C:\\a", withoutTrailingSeparators(L"C:\\a\\"));
    EXPECT_EQ(L"\\\\?\\C:\\", withoutTrailingSeparators(L"\\\\?\\C:\\"));
    EXPECT_EQ(L"", withoutTrailingSeparators(L"\\"));
    EXPECT_EQ(L"C:\\a", withoutLongPathPrefix(L"\\\\?\\C:\\a"));
    EXPECT_EQ(L"\\\\server\\share\\a", withoutLongPathPrefix(L"\\\\?\\UNC\\server\\share\\a"));
    EXPECT_FALSE(hasWildcard(L"\\\\?\\C:\\a"));
    EXPECT_TRUE(hasWildcard(L"\\\\?\\C:\\a?"));
    EXPECT_TRUE(hasWildcard(L"C:\\*"));
    EXPECT_EQ(L"C:\\d\\~kavu1f-7.tmp", temporaryPathBeside(L"C:\\d\\name.txt", 0x1f, 7));
    EXPECT_EQ(L"~kavu1-2.tmp", temporaryPathBeside(L"name.txt", 1, 2));
    // The folder has 254 units and the name ~kavu1-2.tmp adds 12. The sum of 266 is past MAX_PATH,
    // so the result gets the long-path prefix, which the short paths above do without.
    const std::wstring longFolder = L"C:\\" + std::wstring(250, L'd') + L"\\";
    EXPECT_EQ(L"\\\\?\\" + longFolder + L"~kavu1-2.tmp", temporaryPathBeside(longFolder + L"n", 1, 2));
    const std::wstring longShare = L"\\\\s\\" + std::wstring(250, L'd') + L"\\";
    EXPECT_EQ(L"\\\\?\\UNC\\s\\" + std::wstring(250, L'd') + L"\\~kavu1-2.tmp",
              temporaryPathBeside(longShare + L"n", 1, 2));
}

TEST(WindowsPathTextTest, LongPathsNameEachEntryAsWritten) {
    const std::wstring deep = std::wstring(300, L'x');
    const struct {
        std::wstring path;
        std::wstring expected;
    } cases[] = {
        {L"C:\\a\\report.", L"\\\\?\\C:\\a\\report."},
        {L"C:\\a\\name \\b. ", L"\\\\?\\C:\\a\\name \\b. "},
        {L"C:/a//b/./c/", L"\\\\?\\C:\\a\\b\\c\\"},
        {L"C:\\a\\..\\..\\b", L"\\\\?\\C:\\b"},
        {L"C:\\", L"\\\\?\\C:\\"},
        {L"C:", L"\\\\?\\C:\\"},
        {L"\\\\server\\share\\x.", L"\\\\?\\UNC\\server\\share\\x."},
        {L"\\\\server\\share\\..\\..\\y", L"\\\\?\\UNC\\server\\share\\y"},
        {L"C:\\" + deep + L"\\f", L"\\\\?\\C:\\" + deep + L"\\f"},
        {L"\\\\?\\C:\\a\\..\\b.", L"\\\\?\\C:\\a\\..\\b."},
        {L"\\\\.\\pipe\\p", L"\\\\.\\pipe\\p"},
        {L"", L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, longPathOf(c.path)) << c.path;
}

TEST(WindowsPathTextTest, RelativePathsResolveAgainstTheCurrentFolder) {
    wchar_t previous[MAX_PATH];
    ASSERT_NE(0u, GetCurrentDirectoryW(MAX_PATH, previous));
    const test::TempFolder folder;
    ASSERT_TRUE(SetCurrentDirectoryW(folder.path().c_str()));
    const std::wstring base = longPathOf(folder.path());
    EXPECT_EQ(base + L"\\sub\\name.", longPathOf(L"sub\\name."));
    EXPECT_EQ(base + L"\\name", longPathOf(L".\\x\\..\\name"));
    // A leading separator without a drive means the root of the current drive.
    EXPECT_EQ(L"\\\\?\\" + folder.path().substr(0, 2) + L"\\top", longPathOf(L"\\top"));
    // A drive letter without a separator, as in C:c, means the current folder of that drive.
    EXPECT_EQ(base + L"\\c", longPathOf(folder.path().substr(0, 2) + L"c"));
    // The current folder belongs to the whole process, and Windows does not remove a folder while
    // it is in use as one, so it is put back before the temporary folder goes out of scope.
    SetCurrentDirectoryW(previous);
}

TEST(WindowsPathTextTest, ParentsStopAtTheRoot) {
    // A parent keeps its closing separator, so a name can be appended directly. At a drive or
    // share root it is empty, which can end a walk upwards, while the last segment still gives C:
    // or the share.
    const struct {
        std::wstring path;
        std::wstring parent;
        std::wstring last;
    } cases[] = {
        {L"\\\\?\\C:\\a\\b", L"\\\\?\\C:\\a\\", L"b"},
        {L"\\\\?\\C:\\a\\b.\\", L"\\\\?\\C:\\a\\", L"b."},
        {L"\\\\?\\C:\\a", L"\\\\?\\C:\\", L"a"},
        {L"\\\\?\\C:\\", L"", L"C:"},
        {L"\\\\?\\UNC\\s\\share\\a", L"\\\\?\\UNC\\s\\share\\", L"a"},
        {L"\\\\?\\UNC\\s\\share\\", L"", L"share"},
        {L"relative\\a", L"", L"a"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.parent, parentOfLongPath(c.path)) << c.path;
        EXPECT_EQ(c.last, lastSegmentOf(c.path)) << c.path;
    }
}

}  // namespace
}  // namespace win32
}  // namespace kavu
