/*
 * Tests the shell folder wrapper on a fixture folder, the desktop and the computer folder:
 * listing, naming and parsing items, and finding their icons. Items are lists relative to their
 * folder, so they are appended to the folder's own list wherever an absolute one is needed.
 * itemsOf drains a folder's enumerator into a map by name, and expectLoadableIcon takes an icon
 * URI through the global icon factory. Binding and parsing failures raise CError with fixed texts,
 * whereas a missing icon gives a null URI.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <shlobj.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "core/errors/CError.h"
#include "core/globals/CGlobalObjFactory.h"
#include "core/object/New.h"
#include "core/win32/CScopedHandle.h"
#include "data/uri/CURI.h"
#include "filesystem/icons/IIcon.h"
#include "filesystem/icons/IIconFactory.h"
#include "filesystem/shell/win32/CItemIDList.h"
#include "filesystem/shell/win32/CShellFolder.h"
#include "filesystem/shell/win32/ShellItemURIs.h"
#include "system/SystemWindowsPathOf.h"
#include "tests/filesystem/shell/win32/FixtureFolder.h"
#include "tests/support/StringText.h"

namespace kavu {
namespace win32 {
namespace {

using kavu::test::narrow;

// Every item the folder enumerates, by its in-folder name.
std::map<std::wstring, P<CItemIDList>> itemsOf(CShellFolder& folder) {
    // Keyed by display name, so the order of enumeration is lost, and two items shown under the
    // same name would leave one entry.
    std::map<std::wstring, P<CItemIDList>> items;
    TScopedComPtr<IEnumIDList> enumerator = folder.enumObjects(nullptr, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS);
    // A folder with nothing to list may give no enumerator at all; that counts as an empty folder
    // and not as a failure.
    if (!enumerator)
        return items;
    for (;;) {
        PITEMID_CHILD child = nullptr;
        if (enumerator->Next(1, &child, nullptr) != S_OK)
            break;
        // Next allocates each child for its caller. With false the new list takes that block over,
        // so it must not be freed here.
        P<CItemIDList> item = New<CItemIDList>(child, false);
        items[wideTextOf(folder.getDisplayName(*item, SHGDN_INFOLDER))] = item;
    }
    return items;
}

TEST(CShellFolderTest, AFixtureFolderListsAndNamesItsItems) {
    const FixtureFolder fixture;
    P<CItemIDList> list = itemIDListOfPath(String(fixture.path().c_str()));
    CShellFolder folder(list);

    std::map<std::wstring, P<CItemIDList>> items = itemsOf(folder);
    std::vector<std::wstring> names;
    for (const auto& entry : items)
        names.push_back(entry.first);
    std::vector<std::wstring> expected;
    for (const wchar_t* name : FixtureFolder::files())
        expected.push_back(name);
    for (const wchar_t* name : FixtureFolder::folders())
        expected.push_back(name);
    // std::map keeps its std::wstring keys in this same order, so one comparison of the vectors
    // shows missing and extra items alike.
    std::sort(expected.begin(), expected.end());
    ASSERT_EQ(names, expected);

    for (const auto& entry : items) {
        SCOPED_TRACE(narrow(String(entry.first.c_str())));
        const CItemIDList& item = *entry.second;
        bool isFolder = false;
        for (const wchar_t* name : FixtureFolder::folders())
            isFolder = isFolder || entry.first == name;
        // The mask is applied to the result too, so other bits that come back do not count.
        EXPECT_EQ((folder.getAttributesOf(item, SFGAO_FOLDER) & SFGAO_FOLDER) != 0, isFolder);
        // The parsing name is the full path, whereas the in-folder name used as the key is the
        // last part alone, such as "sub2".
        EXPECT_EQ(wideTextOf(folder.getDisplayName(item, SHGDN_FORPARSING)), fixture.pathOf(entry.first.c_str()));

        // A name parsed in the folder gives the same item as the enumeration.
        P<CItemIDList> parsed = folder.parseDisplayName(nullptr, String(entry.first.c_str()));
        // The items are compared through their paths, as two lists for one file need not be equal
        // byte for byte.
        EXPECT_EQ(wideTextOf(folder.getDisplayName(*parsed, SHGDN_FORPARSING)), fixture.pathOf(entry.first.c_str()));

        EXPECT_FALSE(folder.getTypeName(item)->isNull());
        // -1 means that there is no index, which is allowed; anything below it is not.
        EXPECT_GE(folder.getIconIndex(item, false), -1);
        // Both start values differ from what a failed call must leave, a null string and -1, so
        // the test sees that they are written.
        String file = String("unchanged");
        int index = 0;
        if (folder.getIconLocation(item, false, file, index)) {
            EXPECT_FALSE(file->isNull());
        } else {
            EXPECT_TRUE(file->isNull());
            EXPECT_EQ(index, -1);
        }
    }
    // The folder keeps a copy of its list.
    EXPECT_NE(folder.getItemIDList().get(), list->get());
    EXPECT_EQ(narrow(itemIDListToURI(folder.getItemIDList(), true)->toString()),
              narrow(itemIDListToURI(*list, true)->toString()));
}

TEST(CShellFolderTest, NoListAndTheRootListAreTheDesktopItself) {
    const FixtureFolder fixture;
    const USHORT terminator = 0;
    // Two zero bytes are a whole item ID list without records. They lie on the stack, so the list
    // must copy them (true); taking them over would pass stack memory to the allocator to free.
    const CItemIDList root(reinterpret_cast<const ITEMIDLIST*>(&terminator), true);
    CShellFolder fromNothing(nullptr);
    CShellFolder fromNull(New<CItemIDList>());
    CShellFolder fromRoot(&root);
    // The folder keeps the list in the state it was given, null or root, although both stand for
    // the desktop.
    EXPECT_TRUE(fromNothing.getItemIDList().isNull());
    EXPECT_TRUE(fromRoot.getItemIDList().isEmpty());

    // Only the desktop folder parses absolute paths into absolute lists.
    P<CItemIDList> expected = itemIDListOfPath(String(fixture.path().c_str()));
    for (CShellFolder* folder : {&fromNothing, &fromNull, &fromRoot}) {
        // An absolute path parses to a list that starts at the desktop, so it can be turned into a
        // path and a URI without being appended to another.
        P<CItemIDList> parsed = folder->parseDisplayName(nullptr, String(fixture.path().c_str()));
        EXPECT_EQ(wideTextOf(itemIDListToPath(*parsed, false)), fixture.path());
        EXPECT_EQ(narrow(itemIDListToURI(*parsed, false)->toString()),
                  narrow(itemIDListToURI(*expected, false)->toString()));
    }
}

TEST(CShellFolderTest, TheDesktopListsTheFilesOfTheDesktopFolder) {
    wchar_t desktopFolder[MAX_PATH + 1] = {};
    ASSERT_EQ(SHGetFolderPathW(nullptr, CSIDL_DESKTOPDIRECTORY, nullptr, SHGFP_TYPE_CURRENT, desktopFolder), S_OK);
    CreateDirectoryW(desktopFolder, nullptr);
    const std::wstring path =
        std::wstring(desktopFolder) + L"\\kavu-desktop-" + std::to_wstring(GetCurrentProcessId()) + L".txt";
    // CREATE_ALWAYS replaces a file left by an earlier run with the same process id, so an old one
    // does not make the test fail.
    CScopedHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    ASSERT_TRUE(file.isValid());
    file.reset();

    CShellFolder desktop(nullptr);
    std::vector<std::wstring> parsingNames;
    // Compared by parsing name, since the name on display may lack its extension, depending on the
    // user's settings.
    for (const auto& entry : itemsOf(desktop))
        parsingNames.push_back(wideTextOf(desktop.getDisplayName(*entry.second, SHGDN_FORPARSING)));
    // Deleted once the names are gathered, ahead of the check that needs only those names.
    DeleteFileW(path.c_str());
    EXPECT_NE(std::find(parsingNames.begin(), parsingNames.end(), path), parsingNames.end());
}

TEST(CShellFolderTest, TheDrivesFolderHoldsTheSystemDrive) {
    P<CItemIDList> drivesList = getSpecialFolderItemIDList(CSIDL_DRIVES);
    ASSERT_TRUE(drivesList);
    CShellFolder drives(drivesList);
    bool foundC = false;
    for (const auto& entry : itemsOf(drives)) {
        // A drive's parsing name is its root path, while the name on display is a label that
        // varies with machine and language.
        const std::wstring parsing = wideTextOf(drives.getDisplayName(*entry.second, SHGDN_FORPARSING));
        if (parsing == L"C:\\")
            foundC = true;
        // Each drive's absolute list is the drives folder's list with the drive appended.
        CItemIDList absolute(*drivesList);
        absolute.append(*entry.second);
        // Only a name of the form "C:\", three characters with a colon in second place, is taken
        // for a drive; virtual items have no such path to compare.
        if (parsing.size() == 3 && parsing[1] == L':') {
            EXPECT_EQ(wideTextOf(itemIDListToPath(absolute, false)), parsing);
        }
    }
    EXPECT_TRUE(foundC);

    // A folder can also parse the parsing name of one of its own children, so the drive is found
    // here without enumerating.
    P<CItemIDList> c = drives.parseDisplayName(nullptr, String("C:\\"));
    EXPECT_EQ(wideTextOf(drives.getDisplayName(*c, SHGDN_FORPARSING)), L"C:\\");
}

// Every icon URI the folders give must load through the icon factory.
void expectLoadableIcon(const P<IURI>& uri) {
    // A failed ASSERT leaves only this function, so the caller goes on with its next icon. It also
    // keeps a null URI from reaching the factory.
    ASSERT_TRUE(uri);
    P<IIcon> icon = getGlobal<IIconFactory>()->loadIcon(uri);
    ASSERT_TRUE(icon);
    EXPECT_GT(icon->getSize().width, 0);
}

TEST(CShellFolderTest, ItemsHaveIconsTheFactoryLoads) {
    const FixtureFolder fixture;
    CShellFolder folder(itemIDListOfPath(String(fixture.path().c_str())));
    for (const auto& entry : itemsOf(folder)) {
        for (bool open : {false, true}) {
            SCOPED_TRACE(narrow(String(entry.first.c_str())) + (open ? " open" : ""));
            expectLoadableIcon(folder.getIconURI(*entry.second, open));
            // getIconURI takes an item relative to the folder, but the static getItemIconURI knows
            // no folder and needs the absolute list, so the two parts are joined.
            CItemIDList absolute(folder.getItemIDList());
            absolute.append(*entry.second);
            expectLoadableIcon(CShellFolder::getItemIconURI(&absolute, open));
        }
    }
    // No list at all and a list that is null both mean that there is nothing to look up: the
    // answer is a null URI, not an error.
    EXPECT_FALSE(CShellFolder::getItemIconURI(nullptr, false));
    const CItemIDList none;
    EXPECT_FALSE(CShellFolder::getItemIconURI(&none, false));
}

TEST(CShellFolderTest, DiskFilesAndDrivesHaveShellIcons) {
    const FixtureFolder fixture;
    // Three shapes of path are tried: a file, a folder with its trailing backslash, and the root
    // of a drive.
    const std::wstring paths[] = {fixture.pathOf(L"first.txt"), fixture.pathOf(L"sub one") + L"\\", L"C:\\"};
    for (const std::wstring& path : paths) {
        SCOPED_TRACE(narrow(String(path.c_str())));
        P<IURI> file = systemUriOfWindowsPath(String(path.c_str()));
        expectLoadableIcon(getShellIconURIOf(file, false));
    }
    // Paths the shell does not know, and URIs of other kinds, give no icon and no error.
    P<IURI> missing = systemUriOfWindowsPath(String(fixture.pathOf(L"missing.txt").c_str()));
    EXPECT_FALSE(getShellIconURIOf(missing, false));
    EXPECT_FALSE(getShellIconURIOf(New<CURI>(String("http://example.com/a.txt")), false));
    EXPECT_FALSE(getShellIconURIOf(nullptr, false));
}

TEST(CShellFolderTest, FailuresRaiseTheirErrors) {
    const FixtureFolder fixture;
    // A file is no folder to bind to.
    P<CItemIDList> file = itemIDListOfPath(String(fixture.pathOf(L"first.txt").c_str()));
    try {
        // The constructor does the binding, so a list that names no folder is refused before there
        // is an object to use.
        CShellFolder folder(file);
        ADD_FAILURE() << "bound a file";
    } catch (const CError& error) {
        EXPECT_EQ(narrow(error.getDescription()), "Error binding to shell folder.");
        EXPECT_EQ(narrow(error.getTitle()), "Error");
    }

    CShellFolder folder(itemIDListOfPath(String(fixture.path().c_str())));
    try {
        folder.parseDisplayName(nullptr, String("missing.txt"));
        ADD_FAILURE() << "parsed a missing name";
    } catch (const CError& error) {
        const std::string text = narrow(error.getDescription());
        // rfind with position 0 can match only at the start, so this is a prefix test. The text
        // ends in a failed HRESULT printed as a signed number, hence the "-"; 0x80070002, for
        // example, reads -2147024894. The digits themselves are left open.
        EXPECT_EQ(text.rfind("Error obtaining ITEMIDLIST from path or name:missing.txt result:-", 0), 0u) << text;
    }
}

}  // namespace
}  // namespace win32
}  // namespace kavu
