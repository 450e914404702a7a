/*
 * Checks that files and folders are compared by the object a path reaches, not by its spelling.
 * Short names, other letter case, ".." and trailing separators must lead to one identity, while a
 * trailing dot must not be lost. Paths that don't exist yet are answered through their nearest
 * existing ancestor, which lets containment be decided before anything is created. The non-ASCII
 * case runs in a child process, because it depends on the locale there.
 */
#include "data/files/win32/FileIdentity.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "core/errors/CError.h"
#include "tests/data/files/win32/FileTestFolder.h"
#include "tests/support/ChildProcess.h"

namespace kavu {
namespace win32 {
namespace {

class FileIdentityTest : public ::testing::Test {
protected:
    // Plain paths, which the functions read in their long form ("\\?\" paths keep ".." as a name).
    std::wstring plain(const std::wstring& name) const { return m_folder.plainPath() + L"\\" + name; }

    // GoogleTest builds a new fixture for each test, so every test starts with an empty folder.
    test::FileTestFolder m_folder;
};

TEST_F(FileIdentityTest, AliasesOfOneFolderAreOneObject) {
    ASSERT_TRUE(m_folder.makeFolder(L"A folder with a long name"));
    ASSERT_TRUE(m_folder.makeFolder(L"Other"));
    wchar_t shortPath[MAX_PATH * 2];
    const DWORD length =
        GetShortPathNameW(m_folder.pathOf(L"A folder with a long name").c_str(), shortPath, MAX_PATH * 2);
    ASSERT_GT(length, 0u);
    const std::wstring shortName = lastSegmentOf(shortPath);
    // Where the volume gives no short names, the long name comes back and the first case would
    // compare a path with itself, so the test stops here.
    ASSERT_NE(L"A folder with a long name", shortName);
    // A missing path is the same object as nothing, hence false for "missing".
    const struct {
        std::wstring first;
        std::wstring second;
        bool same;
    } cases[] = {
        {L"A folder with a long name", shortName, true},
        {L"Other", L"oTHER", true},
        {L"Other\\..\\Other", L"Other\\", true},
        {L"Other", L"A folder with a long name", false},
        {L"Other", L"missing", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.same, isSameObject(plain(c.first), plain(c.second)))
            << ::testing::PrintToString(c.first) << " " << ::testing::PrintToString(c.second);
}

// Set only by the parent test for its child; in an ordinary run it is empty and the child's test
// skips itself.
const wchar_t kUtf8ChildVariable[] = L"KAVU_FILE_IDENTITY_UTF8_CHILD";

// Wine keeps names beyond ASCII on the Unix side only in a UTF-8 locale, which the parent may lack.
TEST(FileIdentityUtf8Child, OtherCaseOfANonAsciiLetterIsOneObject) {
    if (kavu::testing::environmentValue(kUtf8ChildVariable).empty())
        GTEST_SKIP() << "runs in the child process of FileIdentityTest.OtherCaseOfANonAsciiLetterIsOneObject";
    test::FileTestFolder folder;
    ASSERT_TRUE(folder.makeFolder(L"\u00c4rger"));
    ASSERT_TRUE(folder.makeFolder(L"\u00c4rger\\inner"));
    EXPECT_TRUE(isSameObject(folder.pathOf(L"\u00c4rger"), folder.pathOf(L"\u00e4rger")));
    EXPECT_TRUE(isSameObject(folder.pathOf(L"\u00c4rger"), folder.pathOf(L"\u00c4RGER")));
    // "new" doesn't exist, so the answer has to come from its parent "inner", reached through the
    // other case of the folder's name.
    EXPECT_TRUE(liesWithin(folder.pathOf(L"\u00e4rger\\inner\\new"), folder.pathOf(L"\u00c4rger")));
}

TEST_F(FileIdentityTest, OtherCaseOfANonAsciiLetterIsOneObject) {
    // Windows keeps every name whatever the locale; Wine's child gets its locale from the Unix side.
    const bool wine = kavu::testing::isRunningOnWine();
    // Starts this same test program again, filtered to the one test above, with a UTF-8 locale and
    // the variable that stops it from skipping.
    const kavu::testing::ChildResult child = kavu::testing::runThisProgram(
        L"FileIdentityUtf8Child.*", {{L"LC_ALL", L"C.UTF-8"}, {kUtf8ChildVariable, L"1"}}, wine);
    ASSERT_TRUE(child.started) << child.startError;
    if (wine) {
        // A skipped test also ends with exit code 0, so the output must show that the child's test
        // really ran.
        EXPECT_EQ(std::string::npos, child.output.find("result=\"skipped\"")) << child.output;
    }
    EXPECT_EQ(0u, child.exitCode) << child.output;
}

TEST_F(FileIdentityTest, ATrailingDotNamesItsOwnEntry) {
    ASSERT_TRUE(m_folder.write(L"report", "plain"));
    ASSERT_TRUE(m_folder.write(L"report.", "dotted"));
    EXPECT_EQ("plain", m_folder.read(L"report"));
    EXPECT_EQ("dotted", m_folder.read(L"report."));
    FileIdentity plain;
    FileIdentity dotted;
    ASSERT_TRUE(identityOf(m_folder.pathOf(L"report"), plain));
    ASSERT_TRUE(identityOf(m_folder.pathOf(L"report."), dotted));
    EXPECT_NE(plain, dotted);
    // A plain path is read in its long form too: "report." stays itself.
    ASSERT_TRUE(identityOf(m_folder.plainPath() + L"\\report.", plain));
    // "plain" was just refilled from the path without the long prefix; had the dot been trimmed,
    // it would hold the identity of "report" instead.
    EXPECT_EQ(dotted, plain);
}

TEST_F(FileIdentityTest, MissingPathsAnswerByTheirNearestAncestor) {
    ASSERT_TRUE(m_folder.makeFolder(L"top"));
    FileIdentity top;
    ASSERT_TRUE(identityOf(m_folder.pathOf(L"top"), top));
    FileIdentity found;
    std::wstring foundPath;
    // "c.txt", "b" and "a" are all missing, so the search climbs three levels and stops at "top".
    ASSERT_TRUE(nearestExistingIdentity(m_folder.pathOf(L"top\\a\\b\\c.txt"), found, &foundPath));
    EXPECT_EQ(top, found);
    // The path found may end in a separator, which is removed before comparing.
    EXPECT_EQ(m_folder.pathOf(L"top"), withoutTrailingSeparators(foundPath));
    // Unlike the search above, identityOf doesn't fall back to an ancestor: a missing name, or one
    // with characters Windows forbids, simply fails.
    EXPECT_FALSE(identityOf(m_folder.pathOf(L"top\\a\\b"), found));
    EXPECT_FALSE(identityOf(m_folder.pathOf(L"top\\bad<name>"), found));
}

TEST_F(FileIdentityTest, LiesWithinWalksParentsByIdentity) {
    ASSERT_TRUE(m_folder.makeFolder(L"Source folder"));
    ASSERT_TRUE(m_folder.makeFolder(L"Source folder\\inner"));
    ASSERT_TRUE(m_folder.makeFolder(L"Source"));
    wchar_t shortPath[MAX_PATH * 2];
    ASSERT_GT(GetShortPathNameW(m_folder.pathOf(L"Source folder").c_str(), shortPath, MAX_PATH * 2), 0u);
    const std::wstring alias = lastSegmentOf(shortPath);
    // A folder lies within itself, even under its alias. Missing levels such as "new\deeper" are
    // passed over on the way up to "inner". "inner\..\..\Source" resolves to the sibling "Source",
    // so it is outside although its text begins with "Source folder". A missing folder contains
    // nothing.
    const struct {
        std::wstring path;
        std::wstring folder;
        bool within;
    } cases[] = {
        {alias + L"\\inner", L"Source folder", true},
        {alias + L"\\inner\\new\\deeper", L"Source folder", true},
        {L"source FOLDER", alias, true},
        {L"Source folder\\inner\\..\\..\\Source", L"Source folder", false},
        {L"Source\\x", L"Source folder", false},
        {L"Source folder", L"Source folder\\inner", false},
        {L"Source folder\\inner", L"missing", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.within, liesWithin(plain(c.path), plain(c.folder)))
            << ::testing::PrintToString(c.path) << " in " << ::testing::PrintToString(c.folder);
}

}  // namespace
}  // namespace win32
}  // namespace kavu
