/*
 * Runs create, write and commit of CNewFileBeside on real folders and checks what remains on disk.
 * The bytes go to a temporary beside the target, and only a successful commit puts them under the
 * target's name. Failed or skipped commits must keep the old content and leave no temporary
 * behind.
 */
#include "data/files/win32/CNewFileBeside.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "tests/data/files/win32/FileTestFolder.h"

namespace kavu {
namespace win32 {
namespace {

// The ASSERT macros return only from this helper, so a failed write is reported but the calling
// test runs on.
void writeAll(HANDLE file, const std::string& bytes) {
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
    ASSERT_EQ(bytes.size(), written);
}

TEST(CNewFileBesideTest, CommitsPutTheWholeFileInPlaceOrLeaveTheTargetAsItWas) {
    const struct {
        const wchar_t* target;
        const char* before;
        bool replace;
        // Written at the target after the temporary was made, as another process would.
        const char* meanwhile;
        DWORD code;
        const char* after;
    } cases[] = {
        {L"new.txt", nullptr, false, nullptr, ERROR_SUCCESS, "new"},
        {L"old.txt", "old", true, nullptr, ERROR_SUCCESS, "new"},
        {L"raced.txt", nullptr, false, "theirs", ERROR_ALREADY_EXISTS, "theirs"},
        {L"raced-replaced.txt", nullptr, true, "theirs", ERROR_SUCCESS, "new"},
        {L"report.", nullptr, false, nullptr, ERROR_SUCCESS, "new"},
    };
    for (const auto& c : cases) {
        test::FileTestFolder folder;
        if (c.before) {
            ASSERT_TRUE(folder.write(c.target, c.before));
        }
        // Windows trims the final dot of an ordinary path. This neighbour would be overwritten if
        // the commit lost the dot.
        if (std::wstring(c.target) == L"report.") {
            ASSERT_TRUE(folder.write(L"report", "neighbour"));
        }
        CNewFileBeside file;
        ASSERT_EQ(static_cast<DWORD>(ERROR_SUCCESS), file.create(folder.plainPath() + L"\\" + c.target)) << c.target;
        writeAll(file.handle(), "new");
        // The target appears between create and commit, so only the commit can notice it: without
        // replace it must report ERROR_ALREADY_EXISTS and keep "theirs".
        if (c.meanwhile) {
            ASSERT_TRUE(folder.write(c.target, c.meanwhile));
        }
        EXPECT_EQ(c.code, file.commit(c.replace)) << c.target;
        EXPECT_EQ(c.after, folder.read(c.target)) << c.target;
        EXPECT_EQ(std::wstring::npos, folder.listing().find(L"~kavu")) << c.target;
        if (std::wstring(c.target) == L"report.") {
            EXPECT_EQ("neighbour", folder.read(L"report"));
        }
    }
}

TEST(CNewFileBesideTest, AnUncommittedFileLeavesNothing) {
    test::FileTestFolder folder;
    ASSERT_TRUE(folder.write(L"target", "old"));
    {
        CNewFileBeside file;
        ASSERT_EQ(static_cast<DWORD>(ERROR_SUCCESS), file.create(folder.pathOf(L"target")));
        writeAll(file.handle(), "partial");
        // The listing is sorted and "t" comes before "~", so the temporary follows "target" after
        // a "|".
        EXPECT_NE(std::wstring::npos, folder.listing().find(L"|~kavu"));
    }
    EXPECT_EQ(L"target", folder.listing());
    EXPECT_EQ("old", folder.read(L"target"));
    CNewFileBeside missing;
    EXPECT_EQ(static_cast<DWORD>(ERROR_PATH_NOT_FOUND), missing.create(folder.pathOf(L"missing\\target")));
    // The failed create left no open file to commit.
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_HANDLE), missing.commit(true));
}

TEST(CNewFileBesideTest, ACommitOntoAFolderFailsAndKeepsIt) {
    test::FileTestFolder folder;
    ASSERT_TRUE(folder.makeFolder(L"target"));
    ASSERT_TRUE(folder.write(L"target\\inside", "kept"));
    CNewFileBeside file;
    ASSERT_EQ(static_cast<DWORD>(ERROR_SUCCESS), file.create(folder.pathOf(L"target")));
    writeAll(file.handle(), "new");
    EXPECT_NE(static_cast<DWORD>(ERROR_SUCCESS), file.commit(true));
    // The object is still alive here, so the failed commit itself must have removed the temporary.
    EXPECT_EQ(L"target", folder.listing());
    EXPECT_EQ("kept", folder.read(L"target\\inside"));
}

}  // namespace
}  // namespace win32
}  // namespace kavu
