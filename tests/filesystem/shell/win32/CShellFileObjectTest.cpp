/*
 * Tests the file object that describes one item of a shell folder: items of a fixture folder,
 * virtual items of the computer folder, and no item at all. FixtureShellFolder binds the fixture
 * as a shell folder and turns names into items and objects. Answers are compared with direct Win32
 * file calls, with the shell folder's own answers or with a second object of the same item. Disk
 * items can be changed through the object; virtual ones report -1 for size and times and raise
 * CReadOnlyError.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <shlobj.h>

#include <string>
#include <vector>

#include "core/errors/CError.h"
#include "core/errors/CInvalidArgError.h"
#include "core/errors/CReadOnlyError.h"
#include "core/object/New.h"
#include "filesystem/shell/win32/CItemIDList.h"
#include "filesystem/shell/win32/CShellFileObject.h"
#include "filesystem/shell/win32/CShellFolder.h"
#include "filesystem/shell/win32/ShellItemURIs.h"
#include "system/SystemWindowsPathOf.h"
#include "system/win32/TimeBase.h"
#include "tests/filesystem/shell/win32/FixtureFolder.h"
#include "tests/support/StringText.h"

namespace kavu {
namespace win32 {
namespace {

using kavu::test::narrow;
using kavu::test::uriTextOf;

// The fixture folder as a shell folder, with its items parsed by name.
struct FixtureShellFolder {
    // Must stay declared before folder: members are made in the order of declaration, and folder's
    // initializer needs fixture.path().
    FixtureFolder fixture;
    P<CShellFolder> folder = New<CShellFolder>(itemIDListOfPath(String(fixture.path().c_str())));

    // The name must exist on the disk at the time of the call, as parseDisplayName raises CError
    // for a missing one.
    P<CItemIDList> item(const wchar_t* name) { return folder->parseDisplayName(nullptr, String(name)); }
    P<CShellFileObject> object(const wchar_t* name) { return New<CShellFileObject>(folder, item(name)); }
};

TEST(CShellFileObjectTest, WithoutAnItemItDescribesNothing) {
    P<CShellFileObject> object = New<CShellFileObject>(nullptr, nullptr);
    // -1 is neither the file nor the folder kind, so isFile and isFolder are both false.
    EXPECT_EQ(object->getKind(), -1);
    EXPECT_FALSE(object->isFile());
    EXPECT_FALSE(object->isFolder());
    EXPECT_FALSE(object->canContainObjects());
    EXPECT_TRUE(object->getName()->isEmpty());
    EXPECT_FALSE(object->getURI());
    EXPECT_EQ(object->getSize(), -1);
    EXPECT_EQ(object->getCreationTime(), -1);
    EXPECT_EQ(object->getAttributes(), 0);
    EXPECT_FALSE(object->getIconURI(false));
    EXPECT_TRUE(object->getTypeName()->isNull());
    EXPECT_THROW(object->setAttributes(0), CReadOnlyError);
    // A null folder with a null item is a case for the constructor alone; the same pair given to
    // setItem is an error.
    EXPECT_THROW(object->setItem(nullptr, nullptr), CInvalidArgError);

    // A folder without an item is refused before an object is made.
    FixtureShellFolder shell;
    EXPECT_THROW(New<CShellFileObject>(shell.folder, nullptr), CInvalidArgError);
}

TEST(CShellFileObjectTest, DiskItemsHaveTheirFileURIsAndDiskData) {
    FixtureShellFolder shell;
    struct Case {
        const wchar_t* name;
        bool folder;
    };
    const Case cases[] = {{L"first.txt", false}, {L"second.srt", false}, {L"sub one", true}, {L"sub2", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(narrow(String(c.name)));
        const std::wstring path = shell.fixture.pathOf(c.name);
        P<CItemIDList> item = shell.item(c.name);
        P<CShellFileObject> object = New<CShellFileObject>(shell.folder, item);

        EXPECT_EQ(object->getKind(), c.folder ? IFileObject::kFolder : IFileObject::kFile);
        EXPECT_EQ(object->isFolder(), c.folder);
        EXPECT_EQ(object->isFile(), !c.folder);
        EXPECT_EQ(object->canContainObjects(), c.folder);
        EXPECT_EQ(object->canContainFileSystemObjects(), c.folder);
        EXPECT_EQ(narrow(object->getName()), narrow(String(c.name)));
        // Folders get the folder form of their URI, ending with "/".
        const std::wstring uriPath = c.folder ? path + L"\\" : path;
        EXPECT_EQ(uriTextOf(object->getURI()), uriTextOf(systemUriOfWindowsPath(String(uriPath.c_str()))));
        EXPECT_EQ(object->getURI()->isFolder(), c.folder);
        EXPECT_EQ(narrow(object->getTypeName()), narrow(shell.folder->getTypeName(*item)));

        WIN32_FILE_ATTRIBUTE_DATA data = {};
        // The disk is asked directly, so the object's times are checked against a source that does
        // not go through the shell.
        ASSERT_TRUE(GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data));
        // Both fixture files here are 4 bytes long. A folder's size is 0 and not -1, because its
        // disk data are known.
        EXPECT_EQ(object->getSize(), c.folder ? 0 : 4);
        // A FILETIME counts steps of 100 ns and the object counts microseconds, so a span of
        // 10,000,000 steps, one second, becomes 1,000,000.
        EXPECT_EQ(object->getLastWriteTime(), fileTimeToMicroseconds(data.ftLastWriteTime));
        EXPECT_EQ(object->getCreationTime(), fileTimeToMicroseconds(data.ftCreationTime));
        EXPECT_EQ(object->getLastAccessTime(), fileTimeToMicroseconds(data.ftLastAccessTime));
        EXPECT_EQ(object->getAttributes(), 0);
    }
}

TEST(CShellFileObjectTest, HiddenAndReadOnlyItemsShowTheirBits) {
    FixtureShellFolder shell;
    const std::wstring file = shell.fixture.pathOf(L"first.txt");
    ASSERT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY));
    P<CShellFileObject> readOnly = shell.object(L"first.txt");
    // The bit comes off again before the check, and the object must still report it. Its
    // attributes therefore have to be taken when it is made, not when they are asked for.
    SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(readOnly->getAttributes(), IFileObject::kReadOnly);

    // Unix dot files are hidden files under Wine; Windows has the attribute itself.
    const std::wstring hidden = shell.fixture.pathOf(L".hidden");
    {
        // The inner block closes the handle before the name is parsed. With share mode 0 the file
        // could not be opened for reading or writing by others while the handle lives.
        CScopedHandle handle(
            CreateFileW(hidden.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_HIDDEN, nullptr));
        ASSERT_TRUE(handle.isValid());
    }
    P<CShellFileObject> hiddenObject = shell.object(L".hidden");
    // Deleted before the check, so the hidden bit must come from what the object already holds.
    DeleteFileW(hidden.c_str());
    EXPECT_EQ(hiddenObject->getAttributes(), IFileObject::kHidden);
}

TEST(CShellFileObjectTest, SettersChangeTheFileAndTheObject) {
    FixtureShellFolder shell;
    const std::wstring file = shell.fixture.pathOf(L"second.srt");
    P<CShellFileObject> object = shell.object(L"second.srt");

    object->setAttributes(IFileObject::kReadOnly);
    EXPECT_EQ(object->getAttributes(), IFileObject::kReadOnly);
    // Asked of the disk as well, since the object alone could have changed no more than its own
    // copy.
    EXPECT_TRUE(GetFileAttributesW(file.c_str()) & FILE_ATTRIBUTE_READONLY);
    object->setAttributes(0);
    EXPECT_EQ(object->getAttributes(), 0);
    EXPECT_FALSE(GetFileAttributesW(file.c_str()) & FILE_ATTRIBUTE_READONLY);

    // Once the disk data are read, the object keeps the creation time it set.
    const int64_t before = object->getCreationTime();
    // One hour in microseconds is 3,600,000,000, above the 2,147,483,647 that a 32-bit int can
    // hold; LL makes the whole product 64-bit.
    const int64_t later = before + 3600LL * 1000 * 1000;
    object->setCreationTime(later);
    EXPECT_EQ(object->getCreationTime(), later);
}

TEST(CShellFileObjectTest, ItemsOffTheDiskAreNamedByShellURIsAndReadOnly) {
    P<CItemIDList> drivesList = getSpecialFolderItemIDList(CSIDL_DRIVES);
    ASSERT_TRUE(drivesList);
    P<CShellFolder> drives = New<CShellFolder>(drivesList);
    TScopedComPtr<IEnumIDList> items = drives->enumObjects(nullptr, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS);
    ASSERT_TRUE(items);
    int virtualItems = 0;
    bool foundC = false;
    for (;;) {
        CScopedItemIDList child;
        // S_OK means that one item was fetched. The end of the list gives S_FALSE, which ends the
        // loop just as an error does.
        if (items->Next(1, child.receive(), nullptr) != S_OK)
            break;
        // detach gives up the holder's ownership and false lets item take it over without a copy.
        // If both kept it, the block would be freed twice.
        const CItemIDList item(child.detach(), false);
        P<CShellFileObject> object = New<CShellFileObject>(drives, &item);
        SCOPED_TRACE(narrow(object->getName()));
        // A drive is a disk item although its parent folder is virtual, so it has a file URI and
        // not a shellid one.
        if (uriTextOf(object->getURI()) == "file:///C:/") {
            foundC = true;
            EXPECT_TRUE(object->isFolder());
            EXPECT_TRUE(object->canContainFileSystemObjects());
            continue;
        }
        // Items with other URIs, such as further drives, are passed over, since which of them
        // exist depends on the machine.
        if (!object->getURI()->hasScheme(String("shellid")))
            continue;
        ++virtualItems;
        // Its URI names the whole list, the drives folder's and the item's.
        CItemIDList absolute(*drivesList);
        // The item is relative to the drives folder, so only the joined list names it from the
        // shell root.
        absolute.append(item);
        EXPECT_EQ(uriTextOf(object->getURI()), uriTextOf(itemIDListToURI(absolute, object->isFolder())));
        EXPECT_EQ(object->getSize(), -1);
        EXPECT_EQ(object->getLastWriteTime(), -1);
        EXPECT_EQ(object->getCreationTime(), -1);
        try {
            object->setAttributes(0);
            ADD_FAILURE() << "a virtual item changed";
        } catch (const CReadOnlyError& error) {
            EXPECT_EQ(narrow(error.getDescription()),
                      "The object (" + uriTextOf(object->getURI()) + ") is read-only and cannot be changed.");
        }
        EXPECT_THROW(object->setCreationTime(0), CReadOnlyError);
    }
    // The checks inside the loop run only for items that turn up, so a walk that found none would
    // otherwise pass.
    EXPECT_TRUE(foundC);
    // Control panel, at least.
    EXPECT_GT(virtualItems, 0);
}

TEST(CShellFileObjectTest, IconsAreLookedUpOncePerKindAndItem) {
    FixtureShellFolder shell;
    P<CShellFileObject> object = shell.object(L"sub one");
    // The shell makes a new icon URI for every question, so the same object means no new one.
    P<IURI> closed = object->getIconURI(false);
    ASSERT_TRUE(closed);
    // Pointers are compared and not texts, because a second lookup could give an equal text in a
    // new object.
    EXPECT_EQ(object->getIconURI(false).get(), closed.get());
    P<IURI> open = object->getIconURI(true);
    ASSERT_TRUE(open);
    EXPECT_NE(open.get(), closed.get());
    EXPECT_EQ(object->getIconURI(true).get(), open.get());

    // A new item must drop the URIs kept for the old one. closed still holds the first URI, so the
    // new one cannot be made at the same address and look unchanged.
    ASSERT_TRUE(object->setItem(shell.folder, shell.item(L"sub2")));
    EXPECT_NE(object->getIconURI(false).get(), closed.get());
}

TEST(CShellFileObjectTest, AnItemTheShellCannotDescribeLeavesTheObjectWhole) {
    FixtureShellFolder shell;
    P<CShellFileObject> object = shell.object(L"first.txt");
    // Another object of the same item, to compare with once the first has seen a failure.
    P<CShellFileObject> same = shell.object(L"first.txt");

    // The computer folder cannot name an item of a disk folder.
    P<CShellFolder> drives = New<CShellFolder>(getSpecialFolderItemIDList(CSIDL_DRIVES));
    // Folder and item do not belong together here, so setItem fails, and the object must go on
    // with its old folder, item and data as one set.
    EXPECT_THROW(object->setItem(drives, shell.item(L"sub2")), CError);

    EXPECT_EQ(narrow(object->getName()), "first.txt");
    EXPECT_EQ(object->getKind(), IFileObject::kFile);
    EXPECT_EQ(uriTextOf(object->getURI()), uriTextOf(same->getURI()));
    // Asked for the first time after the failure: 4 is the size of first.txt, while the folder
    // sub2 would give 0.
    EXPECT_EQ(object->getSize(), 4);
    EXPECT_EQ(narrow(object->getTypeName()), narrow(same->getTypeName()));
    // The icons too are first asked for here, so they show which folder and item the object still
    // uses for its lookups.
    EXPECT_EQ(uriTextOf(object->getIconURI(false)), uriTextOf(same->getIconURI(false)));
    EXPECT_EQ(uriTextOf(object->getIconURI(true)), uriTextOf(same->getIconURI(true)));
}

}  // namespace
}  // namespace win32
}  // namespace kavu
