#include "filesystem/win32/DiskCopySteps.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "data/uri/WindowsPathOf.h"
#include "tests/data/files/win32/FileTestFolder.h"

namespace kavu {
namespace win32 {
namespace {

// The one entry of the folder other than the named one, which the steps' temporaries must be.
std::wstring otherEntry(const test::FileTestFolder& folder, const std::wstring& besides) {
    std::wstring listing = folder.listing();
    const size_t at = listing.find(besides);
    if (at != std::wstring::npos)
        listing.erase(at, besides.size());
    if (!listing.empty() && listing.front() == L'|')
        listing.erase(0, 1);
    if (!listing.empty() && listing.back() == L'|')
        listing.pop_back();
    return listing;
}

bool endsWith(const std::wstring& text, const std::wstring& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// An old folder waits aside under a name no sweep takes until its replacement stands: a kill between
// the two renames of a replacement must leave the only copy of the user's folder in place.
TEST(DiskCopyStepsTest, ASetAsideFolderIsKeptFromTheSweepUntilItsReplacementStands) {
    test::FileTestFolder folder;
    ASSERT_TRUE(folder.makeFolder(L"old"));
    ASSERT_TRUE(folder.write(L"old\\keep.txt", "user"));
    const P<IURI> old = uriOfWindowsPath(String((folder.plainPath() + L"\\old\\").c_str()));

    {
        CSetAsideFolder aside(old.get());
        const std::wstring name = otherEntry(folder, L"new");
        EXPECT_EQ(0u, name.find(L"~kavu")) << name;
        EXPECT_TRUE(endsWith(name, L".old")) << name;
        EXPECT_EQ("user", folder.read(name + L"\\keep.txt"));
    }
    // Not released: back under its own name.
    EXPECT_EQ(L"old", folder.listing());
    EXPECT_EQ("user", folder.read(L"old\\keep.txt"));

    CSetAsideFolder aside(old.get());
    ASSERT_TRUE(folder.makeFolder(L"old"));
    aside.release();
    // The replacement stands: what is left of the old folder may now be swept.
    const std::wstring name = otherEntry(folder, L"old");
    EXPECT_TRUE(endsWith(name, L".tmp")) << name;
    EXPECT_EQ("user", folder.read(name + L"\\keep.txt"));
}

}  // namespace
}  // namespace win32
}  // namespace kavu
