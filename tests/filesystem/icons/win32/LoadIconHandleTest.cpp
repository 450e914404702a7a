#include "filesystem/icons/win32/LoadIconHandle.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "core/errors/CParseError.h"
#include "core/globals/CGlobalObjFactory.h"
#include "core/object/Cast.h"
#include "core/object/New.h"
#include "data/text/NumberConversion.h"
#include "data/uri/CURI.h"
#include "data/uri/IPathes.h"
#include "filesystem/icons/win32/CIcon.h"
#include "filesystem/icons/win32/CWin32IconHandleURI.h"
#include "tests/filesystem/icons/win32/IconFileBytes.h"
#include "tests/gui/win32/GdiTestSupport.h"
#include "tests/support/StringText.h"
#include "tests/support/TempFolder.h"

namespace kavu {
namespace win32 {
namespace {

using kavu::test::uriOf;
using test::isLiveIcon;

TEST(LoadIconHandle, HandleZeroIsNoIcon) {
    EXPECT_FALSE(loadIconHandle(uriOf("winHandle:/0"), 16, 16, 0));
    EXPECT_FALSE(loadIconHandle(uriOf("winHandle:"), 16, 16, 0));
}

TEST(LoadIconHandle, AHandleUriObjectHandsItsHandleToTheIcon) {
    HICON handle = test::makeColourIcon(16, 16, 0xFF00FF00);
    P<IURI> uri = createIconHandleURI(handle);
    CScopedIcon loaded = loadIconHandle(uri, 16, 16, LR_SHARED);
    EXPECT_EQ(loaded.get(), handle);
    uri.release();
    ASSERT_TRUE(isLiveIcon(handle)) << "the URI gave the handle up";
    {
        P<CIcon> icon = New<CIcon>(std::move(loaded));
        EXPECT_EQ(icon->getSize(), CSize(16, 16));
    }
    EXPECT_FALSE(isLiveIcon(handle));
}

// Each load owns a handle of its own: the object gives its handle to the first, a copy to every
// later one, which outlives the first; a number in a text or a clone gives a copy too.
TEST(LoadIconHandle, EveryLoadOfAHandleUriGivesAnIconOfItsOwn) {
    HICON handle = test::makeColourIcon(16, 16, 0xFF00FF00);
    P<IURI> holder = createIconHandleURI(handle);
    const String text = holder->toString();
    CScopedIcon first = loadIconHandle(holder, 16, 16, 0);
    ASSERT_EQ(first.get(), handle);
    const P<IURI> others[] = {holder, New<CURI>(text), holder->clone()};
    for (const P<IURI>& other : others) {
        CScopedIcon later = loadIconHandle(other, 16, 16, 0);
        ASSERT_TRUE(later);
        EXPECT_NE(later.get(), handle);
        const HICON copy = later.get();
        later.reset();
        EXPECT_FALSE(isLiveIcon(copy));
        EXPECT_TRUE(isLiveIcon(handle)) << "a later load must not destroy the first icon's handle";
    }
    CScopedIcon second = loadIconHandle(holder, 16, 16, 0);
    first.reset();
    EXPECT_TRUE(isLiveIcon(second.get())) << "the copy outlives the icon it was made from";
    EXPECT_EQ(New<CIcon>(std::move(second))->getSize(), CSize(16, 16));
    // With the handle gone its number names no icon.
    EXPECT_FALSE(loadIconHandle(holder, 16, 16, 0));
}

TEST(LoadIconHandle, AHandleReadFromTextLeavesTheOwnersHandle) {
    HICON handle = test::makeColourIcon(16, 16, 0xFF00FF00);
    P<IURI> holder = createIconHandleURI(handle);
    String text = holder->toString();
    const P<IURI> others[] = {New<CURI>(text), holder->clone()};
    for (const P<IURI>& other : others) {
        New<CIcon>(loadIconHandle(other, 16, 16, 0));
        EXPECT_TRUE(isLiveIcon(handle)) << "an icon made from a number must not destroy another owner's icon";
    }
    holder.release();
    EXPECT_FALSE(isLiveIcon(handle)) << "the owner still destroys it";
}

TEST(LoadIconHandle, NumbersThatAreNoNumbersRaiseParseErrors) {
    EXPECT_THROW(loadIconHandle(uriOf("winHandle:/12ab"), 16, 16, 0), CParseError);
    EXPECT_THROW(loadIconHandle(uriOf("winModRes://module/*1"), 16, 16, 0), CParseError);
}

TEST(LoadIconHandle, LoadsModuleResourcesByNumberOrName) {
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    ASSERT_NE(user32, nullptr);
    // IDI_APPLICATION is the integer resource 32512 of user32.
    std::string text = "winModRes://" + std::to_string(uintptr_t(user32)) + "/*32512";
    // Asked for a shared icon, the loader still gives each caller one of its own.
    CScopedIcon unshared[2] = {loadIconHandle(uriOf(text.c_str()), 16, 16, LR_SHARED),
                               loadIconHandle(uriOf(text.c_str()), 16, 16, LR_SHARED)};
    ASSERT_TRUE(unshared[0] && unshared[1]);
    EXPECT_NE(unshared[0].get(), unshared[1].get());
    unshared[0].reset();
    EXPECT_TRUE(isLiveIcon(unshared[1].get()));
    CScopedIcon own = loadIconHandle(uriOf(text.c_str()), 32, 32, 0);
    ASSERT_TRUE(own);
    EXPECT_EQ(New<CIcon>(std::move(own))->getSize(), CSize(32, 32));

    // Without an authority the resource comes from the host process, which has none here.
    EXPECT_FALSE(loadIconHandle(uriOf("winModRes:/*101"), 16, 16, 0));
    EXPECT_FALSE(loadIconHandle(uriOf("winModRes:/NoSuchIcon"), 16, 16, 0));
}

TEST(LoadIconHandle, LoadsIconFilesByTheirFileUri) {
    const test::TempFolder folder;
    ASSERT_TRUE(folder.write(L"load-icon.ico", test::iconFileBytes(0xFF2080C0)));

    P<IURI> uri = folder.uriOf(L"load-icon.ico");
    ASSERT_TRUE(uri->hasScheme("file"));
    CScopedIcon loaded = loadIconHandle(uri, 16, 16, 0);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(New<CIcon>(std::move(loaded))->getSize(), CSize(16, 16));

    DeleteFileW(folder.pathOf(L"load-icon.ico").c_str());
    EXPECT_FALSE(loadIconHandle(uri, 16, 16, 0)) << "the file is gone";
    EXPECT_FALSE(loadIconHandle(uriOf("http://example.com/a.ico"), 16, 16, 0));
}

// Numbers and files from outside: a module number that names no module loads no icon, nor does an
// icon file cut short; one whose directory claims more than it holds gives at most its real icon.
TEST(LoadIconHandle, CraftedModuleNumbersAndIconFilesLoadNoIcon) {
    for (const char* text : {"winModRes://4096/*1", "winModRes://4294967295/*32512", "winModRes://1/NoSuchIcon"}) {
        EXPECT_FALSE(loadIconHandle(uriOf(text), 16, 16, 0)) << text;
    }

    const test::TempFolder folder;
    const std::vector<uint8_t> whole = test::iconFileBytes(0xFF2080C0);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool cut;  // cut short: no icon at all; otherwise an icon may come, but only the 16 x 16 one
    };
    std::vector<Case> cases = {
        {"header only", std::vector<uint8_t>(whole.begin(), whole.begin() + 6), true},
        {"entry without image", std::vector<uint8_t>(whole.begin(), whole.begin() + 30), true},
        {"half an image", std::vector<uint8_t>(whole.begin(), whole.begin() + 200), true},
        {"byte count too large", whole, false},
        {"offset past the end", whole, false},
        {"65535 entries", whole, false},
    };
    cases[3].bytes[14] = cases[3].bytes[15] = cases[3].bytes[16] = cases[3].bytes[17] = 0xFF;
    cases[4].bytes[18] = cases[4].bytes[19] = cases[4].bytes[20] = 0xFF;
    cases[5].bytes[4] = cases[5].bytes[5] = 0xFF;
    P<IURI> uri = folder.uriOf(L"crafted-icon.ico");
    for (const Case& c : cases) {
        ASSERT_TRUE(folder.write(L"crafted-icon.ico", c.bytes));
        CScopedIcon loaded = loadIconHandle(uri, 16, 16, 0);
        if (c.cut) {
            EXPECT_FALSE(loaded) << c.name;
        }
        if (loaded) {
            EXPECT_EQ(New<CIcon>(std::move(loaded))->getSize(), CSize(16, 16)) << c.name;
        }
    }
}

}  // namespace
}  // namespace win32
}  // namespace kavu
