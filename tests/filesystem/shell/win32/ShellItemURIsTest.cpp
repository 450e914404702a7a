/*
 * Compares shell item lists with their other forms: "shellid:" URIs, "file" URIs and Windows
 * paths. Lists made from plain bytes pin down the text format and its limits without the shell;
 * later tests get their lists from real paths or special folders, convert them and compare the way
 * back. listOf turns bytes into a list and itemsOf turns a list into bytes, so lists are compared
 * by content and not by pointer. Failing conversions are checked by error type and text, since the
 * type tells a malformed URI, a foreign scheme and bad digits apart.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <shlobj.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/errors/CError.h"
#include "core/errors/CParseError.h"
#include "core/errors/CURIFormatError.h"
#include "core/errors/CURITypeNotSupportedError.h"
#include "core/object/New.h"
#include "data/uri/CURI.h"
#include "filesystem/shell/win32/CItemIDList.h"
#include "filesystem/shell/win32/ShellItemURIs.h"
#include "tests/filesystem/shell/win32/FixtureFolder.h"
#include "tests/support/StringText.h"

namespace kavu {
namespace win32 {
namespace {

using kavu::test::narrow;
using kavu::test::uriOf;

using Bytes = std::vector<unsigned char>;
using Items = std::vector<Bytes>;

// Packs the data of an item behind a 16-bit size that counts itself: {0x1F, 0x50} gets the size 4.
// Empty data gives the size 2, which is still an item, as only the size 0 ends a list. Without
// items nothing is appended and the list stays null.
P<CItemIDList> listOf(const Items& items) {
    P<CItemIDList> list = New<CItemIDList>();
    for (const Bytes& data : items) {
        std::vector<unsigned char> record(sizeof(USHORT) + data.size());
        const USHORT cb = static_cast<USHORT>(record.size());
        std::memcpy(record.data(), &cb, sizeof(cb));
        // An empty vector may have a null data pointer, which memcpy must not be given even for
        // zero bytes.
        if (!data.empty())
            std::memcpy(record.data() + sizeof(cb), data.data(), data.size());
        list->appendItem(reinterpret_cast<const SHITEMID*>(record.data()));
    }
    return list;
}

// Unpacks what listOf packs: the size field's own two bytes are taken off, so an item of size 4
// gives two data bytes. A list without a first item gives no items.
Items itemsOf(const CItemIDList& list) {
    Items items;
    for (const SHITEMID* item = list.getFirstItem(); item; item = CItemIDList::getNextItem(item))
        items.emplace_back(item->abID, item->abID + item->cb - sizeof(item->cb));
    return items;
}

TEST(ShellItemURIsTest, ListsBecomeHexadecimalSegments) {
    struct Case {
        const char* name;
        bool null;
        Items items;
        const char* file;
        const char* folder;
    };
    // A byte is written as two lower-case digits and an item as one segment. An item without data
    // still takes its place as an empty segment, hence the double slash in "ab//00ff".
    const Case cases[] = {
        {"two items", false, {{0x1F, 0x50}, {0x2F, 0x43}}, "shellid:/1f50/2f43", "shellid:/1f50/2f43/"},
        {"an item without data", false, {{0xAB}, {}, {0x00, 0xFF}}, "shellid:/ab//00ff", "shellid:/ab//00ff/"},
        {"root", false, {}, "shellid:/", "shellid:/"},
        {"null", true, {}, "shellid:/", "shellid:/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        P<CItemIDList> list = c.null ? New<CItemIDList>() : listOf(c.items);
        // A zero size alone is a list that exists but holds no items, the desktop root. listOf
        // can't build it, because it leaves the list null when there is nothing to append.
        const USHORT terminator = 0;
        if (!c.null && c.items.empty())
            list->assign(reinterpret_cast<const ITEMIDLIST*>(&terminator));
        // Null and root give the same text below, so this makes sure that the two cases really
        // differ.
        ASSERT_EQ(list->isNull(), c.null);
        EXPECT_EQ(narrow(itemIDListToURI(*list, false)->toString()), c.file);
        // The folder flag adds a final slash, except for the root, whose single slash already ends
        // the path.
        P<IURI> folder = itemIDListToURI(*list, true);
        EXPECT_EQ(narrow(folder->toString()), c.folder);
        EXPECT_TRUE(folder->isFolder());
    }
}

TEST(ShellItemURIsTest, URIsAreReadBackToTheirLists) {
    struct Case {
        const char* text;
        Items items;
        // The text that the list gives again.
        const char* back;
    };
    // The text given back differs where reading drops something: the case of digits and scheme, an
    // odd last digit, a final slash. A final slash adds no item, while a double slash inside the
    // path stands for an item without data.
    const Case cases[] = {
        {"shellid:/1f50/2f43", {{0x1F, 0x50}, {0x2F, 0x43}}, "shellid:/1f50/2f43"},
        {"shellid:/1F50/", {{0x1F, 0x50}}, "shellid:/1f50"},
        {"SHELLID:/1f50", {{0x1F, 0x50}}, "shellid:/1f50"},
        // An odd last digit is not read.
        {"shellid:/abc", {{0xAB}}, "shellid:/ab"},
        {"shellid:/1f50//2f43", {{0x1F, 0x50}, {}, {0x2F, 0x43}}, "shellid:/1f50//2f43"},
        {"shellid:/", {}, "shellid:/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        P<CItemIDList> list = uriToItemIDList(uriOf(c.text));
        ASSERT_TRUE(list);
        EXPECT_EQ(itemsOf(*list), c.items);
        // Either form of the root will do, since a null and an empty list are both written as
        // "shellid:/".
        if (c.items.empty()) {
            EXPECT_TRUE(list->isNull() || list->isEmpty());
        }
        EXPECT_EQ(narrow(itemIDListToURI(*list, false)->toString()), c.back);
    }
}

// Three errors are told apart: a "shellid" URI whose path doesn't begin with a slash has a wrong
// format, another scheme or a null URI is of the wrong type, and a wrong digit is a parse error.
TEST(ShellItemURIsTest, MalformedURIsAreRefused) {
    EXPECT_THROW(uriToItemIDList(uriOf("shellid:")), CURIFormatError);
    EXPECT_THROW(uriToItemIDList(uriOf("shellid:ab")), CURIFormatError);
    // The throw itself is proven just above; this second call is there to look into the error.
    try {
        uriToItemIDList(uriOf("shellid:ab"));
    } catch (const CURIFormatError& error) {
        EXPECT_EQ(narrow(error.getDescription()), "The URI ('shellid:ab') has an invalid format.");
        ASSERT_TRUE(error.getURI());
        EXPECT_EQ(narrow(error.getURI()->toString()), "shellid:ab");
    }
    try {
        uriToItemIDList(uriOf("file:///C:/a.txt"));
        ADD_FAILURE() << "nothing raised";
    } catch (const CURITypeNotSupportedError& error) {
        EXPECT_EQ(narrow(error.getDescription()), "This type of URI ('file:///C:/a.txt') is not supported.");
    }
    EXPECT_THROW(uriToItemIDList(nullptr), CURITypeNotSupportedError);
    // The wrong digit stands once in a later segment and once as the second digit of a pair. It is
    // an error there, unlike a lone last digit, which is dropped.
    for (const char* text : {"shellid:/1f50/zz", "shellid:/1g"}) {
        try {
            uriToItemIDList(uriOf(text));
            ADD_FAILURE() << text;
        } catch (const CParseError& error) {
            EXPECT_EQ(narrow(error.getDescription()), "Error parsing hex data.") << text;
            EXPECT_EQ(narrow(error.getTitle()), "Parse error");
        }
    }
}

// An item's size is a 16-bit count of its size field and its data: 65533 data bytes fit, one more
// would wrap the size and cut the item short.
TEST(ShellItemURIsTest, SegmentsPastTheItemSizeAreRefused) {
    // Two digits make one byte, so this is 65533 bytes; with the two of the size field that is
    // 65535, the largest 16-bit value.
    const std::string largest = "shellid:/" + std::string(2 * 65533, 'a');
    P<CItemIDList> list = uriToItemIDList(uriOf(largest.c_str()));
    ASSERT_NE(list->getFirstItem(), nullptr);
    EXPECT_EQ(list->getFirstItem()->cb, 65535);
    // The walk steps ahead by the item's size, so finding the end here shows that the terminator
    // lies right behind the full 65535 bytes.
    EXPECT_EQ(CItemIDList::getNextItem(list->getFirstItem()), nullptr);

    // 65534 + 2 is 65536, which as a 16-bit size would be 0 and read as the end of the list. The
    // short item in front makes the limit apply to a later item as well.
    const std::string tooLarge = "shellid:/00/" + std::string(2 * 65534, 'a');
    EXPECT_THROW(uriToItemIDList(uriOf(tooLarge.c_str())), CParseError);
}

// Each item read or written is one more step, never a copy of the items before it: a list copied per
// item took minutes here.
TEST(ShellItemURIsTest, ListsOfManyItemsGoRoundTrip) {
    // Below 65536, so that the index fits into two bytes and no two items with data are alike.
    const int kItems = 60000;
    Items items;
    std::string text = "shellid:";
    char hex[8];
    for (int i = 0; i < kItems; ++i) {
        text += "/";
        // The items 3, 10, 17 and so on have no data and leave just their slash in the text. The
        // last index, 59999, isn't one of them: an empty last segment would be read as the final
        // slash of a folder and the item would be lost.
        if (i % 7 == 3) {
            items.emplace_back();
            continue;
        }
        // The index is stored high byte first, in the order of the digits printed below: 258 is
        // the bytes 1 and 2 and the text "0102".
        items.push_back({static_cast<unsigned char>(i >> 8), static_cast<unsigned char>(i)});
        std::snprintf(hex, sizeof(hex), "%02x%02x", (i >> 8) & 0xFF, i & 0xFF);
        text += hex;
    }
    P<CItemIDList> list = uriToItemIDList(uriOf(text.c_str()));
    EXPECT_EQ(itemsOf(*list), items);
    EXPECT_EQ(narrow(itemIDListToURI(*list, false)->toString()), text);
    EXPECT_EQ(narrow(itemIDListToURI(*list, true)->toString()), text + "/");
}

TEST(ShellItemURIsTest, PathsAndURIsOfRealItemsGoRoundTrip) {
    const FixtureFolder fixture;
    struct Case {
        std::wstring path;
        bool folder;
    };
    const Case cases[] = {
        {fixture.path(), true},
        {fixture.pathOf(L"first.txt"), false},
        {fixture.pathOf(L"sub one"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(narrow(String(c.path.c_str())));
        P<CItemIDList> list = itemIDListOfPath(String(c.path.c_str()));
        ASSERT_FALSE(list->isEmpty());
        EXPECT_EQ(wideTextOf(itemIDListToPath(*list, false)), c.path);
        // The flag adds the backslash without looking at the item, so even the text file's path
        // gets one here.
        EXPECT_EQ(wideTextOf(itemIDListToPath(*list, true)), c.path + L"\\");

        P<IURI> shellURI = itemIDListToURI(*list, c.folder);
        P<CItemIDList> again = uriToItemIDList(shellURI);
        // The list read back is another object, so its bytes are compared.
        EXPECT_EQ(itemsOf(*again), itemsOf(*list));
        EXPECT_EQ(narrow(itemIDListToURI(*again, c.folder)->toString()), narrow(shellURI->toString()));

        // A shell item with a path has the "file" URI of its path; folders end with "/".
        P<IURI> fileURI = toFileURI(shellURI);
        ASSERT_TRUE(fileURI->hasScheme(String("file")));
        EXPECT_EQ(fileURI->isFolder(), c.folder);
        // The way over the "shellid" URI and the direct way from the list must agree.
        P<IURI> direct = itemIDListToFileURI(*list, c.folder);
        EXPECT_EQ(narrow(fileURI->toString()), narrow(direct->toString()));
        std::wstring expected = c.path;
        // A "file" URI's path has forward slashes and one more in front: C:\dir becomes /C:/dir.
        // The blank in "sub one" is expected as a blank, so getPath gives unescaped text.
        for (wchar_t& ch : expected)
            ch = ch == L'\\' ? L'/' : ch;
        EXPECT_EQ(wideTextOf(fileURI->getPath()), L"/" + expected + (c.folder ? L"/" : L""));
    }
}

// CSIDL_DESKTOP is the root of the shell's namespace and CSIDL_DESKTOPDIRECTORY the user's folder
// on the disk. The root's URI has no items, yet it converts to the URI of that folder.
TEST(ShellItemURIsTest, TheRootIsTheUsersDesktopFolder) {
    P<IURI> root = getSpecialFolderItemURI(CSIDL_DESKTOP);
    ASSERT_TRUE(root);
    EXPECT_EQ(narrow(root->toString()), "shellid:/");

    wchar_t desktop[MAX_PATH + 1] = {};
    ASSERT_EQ(SHGetFolderPathW(nullptr, CSIDL_DESKTOPDIRECTORY, nullptr, SHGFP_TYPE_CURRENT, desktop), S_OK);
    P<IURI> fileURI = toFileURI(uriOf("shellid:/"));
    ASSERT_TRUE(fileURI->hasScheme(String("file")));
    EXPECT_TRUE(fileURI->isFolder());
    // The expected URI is made from the folder's path by the same conversion, so a user name with
    // characters to escape looks alike on both sides.
    EXPECT_EQ(narrow(fileURI->toString()), narrow(itemIDListToFileURI(*itemIDListOfPath(desktop), true)->toString()));
}

TEST(ShellItemURIsTest, ToFileURIPassesFileURIsAndRefusesOthers) {
    P<IURI> file = uriOf("file:///C:/any/thing.txt");
    // Compares pointers: a "file" URI comes back as the same object, not as an equal one.
    EXPECT_EQ(toFileURI(file).get(), file.get());
    for (const char* text : {"http://example.com/x", "winsysicon:/3", "relative/path"}) {
        try {
            toFileURI(uriOf(text));
            ADD_FAILURE() << text;
        } catch (const CURITypeNotSupportedError& error) {
            EXPECT_EQ(narrow(error.getDescription()), "This type URI is not supported.") << text;
            // The error carries no URI and its text quotes none, whereas uriToItemIDList quotes
            // the URI it refuses.
            EXPECT_FALSE(error.getURI());
        }
    }
}

TEST(ShellItemURIsTest, VirtualFoldersHaveShellURIsButNoPath) {
    for (int csidl : {CSIDL_DRIVES, CSIDL_NETWORK}) {
        SCOPED_TRACE(csidl);
        P<CItemIDList> list = getSpecialFolderItemIDList(csidl);
        ASSERT_TRUE(list);
        // An empty list would be the desktop root, which does have a path, and the check below
        // would then test the wrong thing.
        ASSERT_FALSE(list->isEmpty());
        try {
            itemIDListToPath(*list, false);
            ADD_FAILURE() << "nothing raised";
        } catch (const CError& error) {
            EXPECT_EQ(narrow(error.getDescription()), "The ITEMIDLIST does not refer to a path.");
            EXPECT_EQ(narrow(error.getTitle()), "Error");
        }
    }
    P<CItemIDList> drives = getSpecialFolderItemIDList(CSIDL_DRIVES);
    P<IURI> item = getSpecialFolderItemURI(CSIDL_DRIVES);
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->isFolder());
    EXPECT_EQ(itemsOf(*uriToItemIDList(item)), itemsOf(*drives));
    EXPECT_THROW(toFileURI(item), CError);

    // A value the shell does not know.
    EXPECT_FALSE(getSpecialFolderItemIDList(0x7F));
    // Where there is no list there is no URI either: the result is null and nothing is raised.
    EXPECT_FALSE(getSpecialFolderItemURI(0x7F));
}

// Crafted drive items below the computer folder, which the shell answers with what they hold: no
// text, a relative path, a drive's current folder, a network root without a host. None is a place on
// the disk, and read as one it would name something below the current folder.
TEST(ShellItemURIsTest, ListsWithoutAFullPathHaveNoFileURI) {
    P<CItemIDList> drives = getSpecialFolderItemIDList(CSIDL_DRIVES);
    ASSERT_TRUE(drives);
    // Written without the final slash, so that an entry appended below becomes the next segment, a
    // child of the computer folder.
    const std::string computer = narrow(itemIDListToURI(*drives, false)->toString());
    const char* const drivesItems[] = {"/2f",     "/2f0000000000", "/2f414243",  "/2f6162630000000000",
                                       "/2f433a", "/2f5c5c",       "/2f3a3a7b00"};
    for (const char* item : drivesItems) {
        SCOPED_TRACE(item);
        // The final slash adds no item, so both forms hold the same list; neither the folder flag
        // nor the added separator may turn it into a path.
        for (bool folder : {false, true}) {
            P<IURI> shellURI = uriOf((computer + item + (folder ? "/" : "")).c_str());
            try {
                P<IURI> fileURI = toFileURI(shellURI);
                ADD_FAILURE() << narrow(fileURI->toString());
            } catch (const CError& error) {
                EXPECT_EQ(narrow(error.getDescription()), "The ITEMIDLIST does not refer to a path.");
            }
            // The same list is refused without the detour over toFileURI, so the check doesn't
            // depend on the URI conversion.
            EXPECT_THROW(itemIDListToPath(*uriToItemIDList(shellURI), folder), CError);
        }
    }
}

// The prefixed path must give the very items of the plain one, and the path read back has no
// prefix. Callers can thus compare lists however the path was written.
TEST(ShellItemURIsTest, ParsingRetriesWithoutTheLongPathPrefix) {
    const FixtureFolder fixture;
    const std::wstring path = fixture.pathOf(L"second.srt");
    P<CItemIDList> plain = itemIDListOfPath(String(path.c_str()));
    P<CItemIDList> prefixed = itemIDListOfPath(String((L"\\\\?\\" + path).c_str()));
    EXPECT_EQ(wideTextOf(itemIDListToPath(*prefixed, false)), path);
    EXPECT_EQ(itemsOf(*prefixed), itemsOf(*plain));

    const std::wstring missing = fixture.pathOf(L"no such file.txt");
    try {
        itemIDListOfPath(String(missing.c_str()));
        ADD_FAILURE() << "nothing raised";
    } catch (const CError& error) {
        const std::wstring text = wideTextOf(error.getDescription());
        // The text ends with the shell's result code. A failing HRESULT is negative as a signed
        // number, hence the minus sign; its digits aren't pinned down, but some must follow.
        const std::wstring start = L"Error obtaining ITEMIDLIST from path or name:" + missing + L" result:-";
        EXPECT_EQ(text.substr(0, start.size()), start);
        EXPECT_GT(text.size(), start.size());
        EXPECT_EQ(narrow(error.getTitle()), "Error");
    }
}

}  // namespace
}  // namespace win32
}  // namespace kavu
