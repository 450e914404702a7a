// The tests' own temporary folder (tests/support/TempFolder.h) takes everything it holds with it, and
// nothing that a link inside it leads to.
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>

#include "tests/filesystem/win32/FileSystemFixtures.h"

namespace kavu {
namespace {

bool exists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

TEST(TempFolder, RemovesItsTreeWithReadOnlyFilesAndNamesWindowsWouldTrim) {
    auto folder = std::make_unique<test::TempFolder>();
    const std::wstring path = folder->path();
    ASSERT_TRUE(folder->makeFolder(L"sub"));
    ASSERT_TRUE(folder->write(L"sub\\kept.txt", "bytes"));
    ASSERT_TRUE(SetFileAttributesW(folder->pathOf(L"sub\\kept.txt").c_str(), FILE_ATTRIBUTE_READONLY));
    ASSERT_TRUE(test::writeFile(L"\\\\?\\" + folder->pathOf(L"sub\\report."), "trimmed name"));
    ASSERT_TRUE(exists(L"\\\\?\\" + folder->pathOf(L"sub\\report.")));
    EXPECT_EQ("bytes", folder->read(L"sub\\kept.txt"));
    EXPECT_EQ(1, folder->countFiles());
    EXPECT_EQ(2, folder->countFiles(L"sub"));
    folder.reset();
    EXPECT_FALSE(exists(path));
}

TEST(TempFolder, ALinkInsideGoesWithoutWhatItLeadsTo) {
    const test::TempFolder outside;
    ASSERT_TRUE(outside.write(L"precious.txt", "precious"));
    auto folder = std::make_unique<test::TempFolder>();
    const std::wstring path = folder->path();
    const std::wstring link = folder->pathOf(L"link");
    if (!test::makeFolderLink(link, outside.path()))
        GTEST_SKIP() << "no folder link can be made here";
    folder.reset();
    EXPECT_EQ("precious", outside.read(L"precious.txt")) << "the tree behind the link was walked into";
    // Wine removes a Unix link only through rm; the folder then stays with the link in it.
    test::removeFolderLink(link);
    test::removeTree(path);
}

}  // namespace
}  // namespace kavu
