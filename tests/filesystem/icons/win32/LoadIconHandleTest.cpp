#include "filesystem/icons/win32/LoadIconHandle.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>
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
    bool owned = true;
    EXPECT_EQ(loadIconHandle(uriOf("winHandle:/0"), 16, 16, 0, &owned), nullptr);
    EXPECT_FALSE(owned);
    EXPECT_EQ(loadIconHandle(uriOf("winHandle:"), 16, 16, 0, &owned), nullptr);
}

TEST(LoadIconHandle, AHandleUriObjectHandsItsHandleToTheIcon) {
    HICON handle = test::makeColourIcon(16, 16, 0xFF00FF00);
    P<IURI> uri = createIconHandleURI(handle);
    bool owned = false;
    HICON loaded = loadIconHandle(uri, 16, 16, LR_SHARED, &owned);
    EXPECT_EQ(loaded, handle);
    EXPECT_TRUE(owned);
    uri.release();
    ASSERT_TRUE(isLiveIcon(handle)) << "the URI gave the handle up";
    {
        P<CIcon> icon = New<CIcon>(loaded, owned);
        EXPECT_EQ(icon->getSize(), CSize(16, 16));
    }
    EXPECT_FALSE(isLiveIcon(handle));
}

TEST(LoadIconHandle, AHandleReadFromTextIsOnlyBorrowed) {
    HICON handle = test::makeColourIcon(16, 16, 0xFF00FF00);
    P<IURI> holder = createIconHandleURI(handle);
    String text = holder->toString();
    const P<IURI> others[] = {New<CURI>(text), holder->clone()};
    for (const P<IURI>& other : others) {
        bool owned = true;
        HICON loaded = loadIconHandle(other, 16, 16, 0, &owned);
        EXPECT_EQ(loaded, handle);
        EXPECT_FALSE(owned);
        New<CIcon>(loaded, owned);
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
    bool owned = true;
    HICON shared = loadIconHandle(uriOf(text.c_str()), 16, 16, LR_SHARED, &owned);
    ASSERT_NE(shared, nullptr);
    EXPECT_FALSE(owned) << "a shared icon belongs to the system";
    HICON own = loadIconHandle(uriOf(text.c_str()), 32, 32, 0, &owned);
    ASSERT_NE(own, nullptr);
    EXPECT_TRUE(owned);
    EXPECT_EQ(New<CIcon>(own, owned)->getSize(), CSize(32, 32));

    // Without an authority the resource comes from the host process, which has none here.
    EXPECT_EQ(loadIconHandle(uriOf("winModRes:/*101"), 16, 16, 0, &owned), nullptr);
    EXPECT_FALSE(owned);
    EXPECT_EQ(loadIconHandle(uriOf("winModRes:/NoSuchIcon"), 16, 16, 0), nullptr);
}

TEST(LoadIconHandle, LoadsIconFilesByTheirFileUri) {
    const test::TempFolder folder;
    ASSERT_TRUE(folder.write(L"load-icon.ico", test::iconFileBytes(0xFF2080C0)));

    P<IURI> uri = folder.uriOf(L"load-icon.ico");
    ASSERT_TRUE(uri->hasScheme("file"));
    bool owned = false;
    HICON loaded = loadIconHandle(uri, 16, 16, 0, &owned);
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(owned);
    EXPECT_EQ(New<CIcon>(loaded, owned)->getSize(), CSize(16, 16));

    DeleteFileW(folder.pathOf(L"load-icon.ico").c_str());
    EXPECT_EQ(loadIconHandle(uri, 16, 16, 0, &owned), nullptr) << "the file is gone";
    EXPECT_FALSE(owned);
    EXPECT_EQ(loadIconHandle(uriOf("http://example.com/a.ico"), 16, 16, 0, &owned), nullptr);
}

// Numbers and files from outside: a module number that names no module loads no icon, nor does an
// icon file cut short; one whose directory claims more than it holds gives at most its real icon.
TEST(LoadIconHandle, CraftedModuleNumbersAndIconFilesLoadNoIcon) {
    for (const char* text : {"winModRes://4096/*1", "winModRes://4294967295/*32512", "winModRes://1/NoSuchIcon"}) {
        bool owned = true;
        EXPECT_EQ(loadIconHandle(uriOf(text), 16, 16, 0, &owned), nullptr) << text;
        EXPECT_FALSE(owned) << text;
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
        bool owned = false;
        HICON loaded = loadIconHandle(uri, 16, 16, 0, &owned);
        if (c.cut) {
            EXPECT_EQ(loaded, nullptr) << c.name;
        }
        if (loaded) {
            EXPECT_EQ(New<CIcon>(loaded, owned)->getSize(), CSize(16, 16)) << c.name;
        }
    }
}

}  // namespace
}  // namespace win32
}  // namespace kavu
