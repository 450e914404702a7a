/*
 * Tests the cursor that walks the items of a shell folder named by a URI, either a file URI or a
 * shellid one, the shell root included. The helpers drain a cursor into a map keyed by name, so
 * results are compared without regard to the order of the walk. The cursor that reads the disk
 * directly serves as the reference for kinds, URIs, sizes, times and attributes. A cursor
 * describes no item until next() first returns true, and after the end it keeps the last one.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <shlobj.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "core/errors/CError.h"
#include "core/errors/CURITypeNotSupportedError.h"
#include "core/object/New.h"
#include "core/win32/CScopedHandle.h"
#include "data/uri/CURI.h"
#include "filesystem/shell/win32/CShellFolderCursor.h"
#include "filesystem/shell/win32/ShellItemURIs.h"
#include "filesystem/win32/CFileSystemFolderCursor.h"
#include "system/SystemWindowsPathOf.h"
#include "tests/filesystem/shell/win32/FixtureFolder.h"
#include "tests/filesystem/win32/FixtureTree.h"
#include "tests/support/StringText.h"

namespace kavu {
namespace win32 {
namespace {

using kavu::test::narrow;
using kavu::test::uriTextOf;

P<IURI> fileURIOf(const std::wstring& path) {
    return systemUriOfWindowsPath(String(path.c_str()));
}

// Name to URI text of every item the cursor walks.
std::map<std::string, std::string> walk(IFileObjectCursor& cursor) {
    // This uses the cursor up, so another walk needs a new one. Two items with the same name would
    // leave a single entry.
    std::map<std::string, std::string> items;
    while (cursor.next())
        items[narrow(cursor.getName())] = uriTextOf(cursor.getURI());
    return items;
}

std::vector<std::string> namesOf(const std::map<std::string, std::string>& items) {
    std::vector<std::string> names;
    for (const auto& item : items)
        names.push_back(item.first);
    return names;
}

std::vector<std::string> fixtureNames() {
    std::vector<std::string> names;
    for (const wchar_t* name : FixtureFolder::files())
        names.push_back(narrow(String(name)));
    for (const wchar_t* name : FixtureFolder::folders())
        names.push_back(narrow(String(name)));
    // Files were added first and folders after them; sorting gives the key order of std::map, in
    // which namesOf returns its names.
    std::sort(names.begin(), names.end());
    return names;
}

// What a cursor says of one entry.
struct Entry {
    // The last access time is not among the fields, as it can move between one walk and the next.
    int kind;
    std::string uri;
    int64_t size;
    int64_t lastWrite;
    int64_t creation;
    int attributes;
    // Lets two whole maps be compared in one EXPECT_EQ. A field added to Entry must be added here
    // too, or differences in it go unseen.
    bool operator==(const Entry& other) const {
        return kind == other.kind && uri == other.uri && size == other.size && lastWrite == other.lastWrite &&
               creation == other.creation && attributes == other.attributes;
    }
};

// gtest finds this by argument-dependent lookup, so it must stay in Entry's namespace. Without it
// a failed comparison would print the entries as raw bytes.
void PrintTo(const Entry& entry, std::ostream* out) {
    *out << "{kind " << entry.kind << ", " << entry.uri << ", size " << entry.size << ", written " << entry.lastWrite
         << ", created " << entry.creation << ", attributes " << entry.attributes << "}";
}

std::map<std::string, Entry> entriesOf(IFileObjectCursor& cursor) {
    std::map<std::string, Entry> entries;
    while (cursor.next()) {
        entries[narrow(cursor.getName())] = {cursor.getKind(),         uriTextOf(cursor.getURI()),
                                             cursor.getSize(),         cursor.getLastWriteTime(),
                                             cursor.getCreationTime(), cursor.getAttributes()};
    }
    return entries;
}

TEST(CShellFolderCursorTest, ItWalksWhatTheDiskCursorWalks) {
    const test::FixtureTree tree;
    P<IFileObjectCursor> shell = New<CShellFolderCursor>(tree.folderURI());
    P<IFileObjectCursor> disk = New<CFileSystemFolderCursor>(tree.folderURI(), String());
    const std::map<std::string, Entry> shellEntries = entriesOf(*shell);
    EXPECT_EQ(shellEntries, entriesOf(*disk));

    // Hidden and read-only entries among them, with their bits.
    ASSERT_EQ(shellEntries.size(), test::FixtureTree::entries().size());
    // Two cursors that were wrong in the same way would still agree above, so the entries are also
    // held against the fixture's own table.
    for (const test::FixtureEntry& expected : test::FixtureTree::entries()) {
        const std::string name = narrow(String::fromUTF16(expected.name.c_str()));
        SCOPED_TRACE(name);
        // at() below throws for a missing key, so the name is asserted first to give a readable
        // failure.
        ASSERT_EQ(shellEntries.count(name), 1u);
        const Entry& entry = shellEntries.at(name);
        EXPECT_EQ(entry.kind, expected.folder ? IFileObject::kFolder : IFileObject::kFile);
        EXPECT_EQ(entry.attributes, expected.attributeBits);
        EXPECT_EQ(entry.lastWrite, expected.lastWrite);
        // A folder's size is left to the comparison with the disk cursor.
        if (!expected.folder) {
            EXPECT_EQ(entry.size, expected.size);
        }
    }
}

TEST(CShellFolderCursorTest, FileAndShellURIsOfAFolderWalkItsItems) {
    const FixtureFolder fixture;
    P<IURI> file = fileURIOf(fixture.path() + L"\\");
    // The same folder as an item ID list written into a URI; true asks for the folder form.
    P<IURI> shell = itemIDListToURI(*itemIDListOfPath(String(fixture.path().c_str())), true);
    for (const P<IURI>& folder : {file, shell}) {
        SCOPED_TRACE(uriTextOf(folder));
        P<CShellFolderCursor> cursor = New<CShellFolderCursor>(folder);
        EXPECT_EQ(cursor->getKind(), -1);
        const std::map<std::string, std::string> items = walk(*cursor);
        EXPECT_EQ(namesOf(items), fixtureNames());
        // Disk items get file URIs even when the folder was opened through its shellid URI, and
        // folders get the form ending with "/".
        for (const wchar_t* name : FixtureFolder::files())
            EXPECT_EQ(items.at(narrow(String(name))), uriTextOf(fileURIOf(fixture.pathOf(name))));
        for (const wchar_t* name : FixtureFolder::folders())
            EXPECT_EQ(items.at(narrow(String(name))), uriTextOf(fileURIOf(fixture.pathOf(name) + L"\\")));
        // The walk stays over; the object keeps the last item.
        EXPECT_FALSE(cursor->next());
        EXPECT_NE(cursor->getKind(), -1);
    }
}

TEST(CShellFolderCursorTest, AnEmptyFolderWalksNoItem) {
    const FixtureFolder fixture;
    P<CShellFolderCursor> cursor = New<CShellFolderCursor>(fileURIOf(fixture.pathOf(L"sub2") + L"\\"));
    EXPECT_FALSE(cursor->next());
    EXPECT_EQ(cursor->getKind(), -1);
    // Asking again after the end must give false again and not start the walk over.
    EXPECT_FALSE(cursor->next());
    EXPECT_TRUE(cursor->getName()->isEmpty());
}

TEST(CShellFolderCursorTest, TheRootWalksTheDesktopWithItsVirtualItems) {
    wchar_t desktopFolder[MAX_PATH + 1] = {};
    ASSERT_EQ(SHGetFolderPathW(nullptr, CSIDL_DESKTOPDIRECTORY, nullptr, SHGFP_TYPE_CURRENT, desktopFolder), S_OK);
    // Makes the folder if it is missing. If it exists the call fails without effect, so the result
    // is not looked at.
    CreateDirectoryW(desktopFolder, nullptr);
    // The process id in the name keeps two test runs at the same time from using one file.
    const std::wstring path =
        std::wstring(desktopFolder) + L"\\kavu-cursor-" + std::to_wstring(GetCurrentProcessId()) + L".txt";
    CScopedHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    ASSERT_TRUE(file.isValid());
    // Closed before the walk, as share mode 0 would keep the shell from opening the file to read
    // it.
    file.reset();

    P<CShellFolderCursor> cursor = New<CShellFolderCursor>(New<CURI>(String("shellid:/")));
    std::vector<std::string> uris;
    while (cursor->next())
        uris.push_back(uriTextOf(cursor->getURI()));
    // Deleted as soon as the walk is over; the texts gathered are enough for the checks below.
    DeleteFileW(path.c_str());

    const std::string computer = uriTextOf(getSpecialFolderItemURI(CSIDL_DRIVES));
    // One walk of the root must give both sorts: the virtual computer folder and the files lying
    // in the user's desktop directory.
    EXPECT_NE(std::find(uris.begin(), uris.end(), computer), uris.end()) << computer;
    EXPECT_NE(std::find(uris.begin(), uris.end(), uriTextOf(fileURIOf(path))), uris.end());
}

TEST(CShellFolderCursorTest, OpenFolderWalksTheCurrentFolder) {
    const FixtureFolder fixture;
    // A disk folder is opened by its "file" URI.
    P<CShellFolderCursor> cursor = New<CShellFolderCursor>(fileURIOf(fixture.path()));
    bool openedFile = false;
    while (cursor->next()) {
        SCOPED_TRACE(narrow(cursor->getName()));
        if (cursor->isFolder()) {
            P<IFileObjectCursor> inner = cursor->openFolder();
            // The fixture's folders are empty, so an item here would mean that the wrong folder
            // was opened, such as the one being walked.
            EXPECT_FALSE(inner->next());
            continue;
        }
        try {
            // The error has to come from openFolder itself and not from the first next() of the
            // cursor it returns.
            cursor->openFolder();
            ADD_FAILURE() << "opened a file";
        } catch (const CError& error) {
            EXPECT_EQ(narrow(error.getDescription()), "Error binding to shell folder.");
            openedFile = true;
        }
    }
    // Without this the test would pass on a walk that met no file at all.
    EXPECT_TRUE(openedFile);

    // A virtual folder by its "shellid" URI: the computer folder holds the system
    // drive.
    P<CShellFolderCursor> root = New<CShellFolderCursor>(New<CURI>(String("shellid:/")));
    const std::string computer = uriTextOf(getSpecialFolderItemURI(CSIDL_DRIVES));
    bool foundC = false;
    while (root->next()) {
        if (uriTextOf(root->getURI()) != computer)
            continue;
        P<IFileObjectCursor> drives = root->openFolder();
        // The drives are walked to the end, but || stops asking for their URIs once C: has been
        // seen.
        while (drives->next())
            foundC = foundC || uriTextOf(drives->getURI()) == "file:///C:/";
    }
    EXPECT_TRUE(foundC);
}

TEST(CShellFolderCursorTest, FoldersItCannotFindRaise) {
    const FixtureFolder fixture;
    EXPECT_THROW(New<CShellFolderCursor>(New<CURI>(String("http://example.com/folder/"))), CURITypeNotSupportedError);
    EXPECT_THROW(New<CShellFolderCursor>(nullptr), CURITypeNotSupportedError);
    // The scheme is a supported one but no folder stands behind it, so the constructor must raise
    // the error instead of giving a cursor with no items.
    EXPECT_THROW(New<CShellFolderCursor>(fileURIOf(fixture.pathOf(L"missing") + L"\\")), CError);
}

}  // namespace
}  // namespace win32
}  // namespace kavu
