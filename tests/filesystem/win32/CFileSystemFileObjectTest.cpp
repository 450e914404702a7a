/*
 * Builds a file object from one URI and compares what it reports with the known entries of a
 * fixture tree and with what Win32 says about the same path. The object keeps its values, so after
 * a setter the tests look at the object itself, at the disk, and at a second object made for the
 * same name. Each fixture test gets its own tree object; the drive root test uses C: of the
 * running machine instead.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include "core/errors/CFileNotFoundError.h"
#include "core/errors/CInvalidArgError.h"
#include "core/object/New.h"
#include "data/uri/CURI.h"
#include "filesystem/filetypes/IFileTypesManager.h"
#include "filesystem/win32/CFileSystemFileObject.h"
#include "tests/filesystem/TestFileSystem.h"
#include "tests/filesystem/win32/FixtureTree.h"
#include "tests/support/ChildProcess.h"

namespace kavu {
namespace win32 {
namespace {

using test::textOf;

class CFileSystemFileObjectTest : public ::testing::Test {
protected:
    P<IFileObject> objectOf(const std::wstring& name) { return New<CFileSystemFileObject>(m_tree.uriOf(name).get()); }

    test::FixtureTree m_tree;
};

TEST_F(CFileSystemFileObjectTest, DescribesEveryEntryOfTheTree) {
    for (const test::FixtureEntry& entry : test::FixtureTree::entries()) {
        SCOPED_TRACE(textOf(entry.name.c_str()));
        P<IFileObject> object = objectOf(entry.name);
        EXPECT_EQ(textOf(entry.name.c_str()), textOf(object->getName()));
        EXPECT_EQ(entry.folder, object->isFolder());
        EXPECT_EQ(!entry.folder, object->isFile());
        EXPECT_EQ(entry.folder ? 1 : 0, object->getKind());
        EXPECT_EQ(entry.folder, object->canContainObjects());
        EXPECT_EQ(entry.folder, object->canContainFileSystemObjects());
        if (!entry.folder) {
            EXPECT_EQ(entry.size, object->getSize());
        }
        EXPECT_EQ(entry.lastWrite, object->getLastWriteTime());
        EXPECT_EQ(entry.attributeBits, object->getAttributes());
        // The URI comes back as it was given, so a folder asked for without a trailing separator
        // has none here, while the folder cursor adds one.
        EXPECT_EQ(textOf(m_tree.uriOf(entry.name)->toString()), textOf(object->getURI()->toString()));
    }
}

TEST_F(CFileSystemFileObjectTest, FolderNamedWithTrailingSeparatorIsThatFolder) {
    P<IFileObject> object = New<CFileSystemFileObject>(m_tree.folderURIOf(L"sub").get());
    EXPECT_TRUE(object->isFolder());
    EXPECT_EQ(0, object->getSize());
    EXPECT_EQ("sub", textOf(object->getName()));
}

// The URI says A.TXT but the entry is stored as a.txt, so the name has to come from the directory
// and cannot be cut from the URI.
TEST_F(CFileSystemFileObjectTest, NameIsTheOneTheDiskStores) {
    P<IFileObject> object = objectOf(L"A.TXT");
    EXPECT_EQ("a.txt", textOf(object->getName()));
    EXPECT_EQ(5, object->getSize());
}

TEST_F(CFileSystemFileObjectTest, NameThatLooksLikeAPatternDescribesItselfAlone) {
    // "[ab].txt" is a file of 7 bytes of its own; "?.txt" and "*.txt" name no file.
    EXPECT_EQ(7, objectOf(L"[ab].txt")->getSize());
    // A wildcard search would find something for these, such as a.txt for a.tx?, and describe the
    // wrong entry. Taken literally, they match nothing.
    for (const wchar_t* pattern : {L"*.txt", L"?.txt", L"a.tx?", L"*"}) {
        SCOPED_TRACE(textOf(pattern));
        EXPECT_THROW(objectOf(pattern), CError);
    }
}

TEST_F(CFileSystemFileObjectTest, MissingEntryRaisesFileNotFoundForItsURI) {
    P<IURI> uri = m_tree.uriOf(L"missing.txt");
    try {
        New<CFileSystemFileObject>(uri.get());
        // FAIL returns from the test without throwing, so the handler below cannot swallow it.
        FAIL() << "no error";
    } catch (const CFileNotFoundError& error) {
        ASSERT_TRUE(error.getURI());
        EXPECT_EQ(textOf(uri->toString()), textOf(error.getURI()->toString()));
    }
    // Windows reports a missing parent folder with another code than a missing file; both have to
    // end as the same error type.
    EXPECT_THROW(New<CFileSystemFileObject>(m_tree.uriOf(L"no folder\\a.txt").get()), CFileNotFoundError);
}

TEST_F(CFileSystemFileObjectTest, SetAttributesWritesBothBitsAndKeepsTheOthers) {
    struct Case {
        const wchar_t* name;
        int bits;
    };
    for (const Case& c : {Case{L"readonly.txt", 1}, Case{L"a.txt", 3}, Case{L"hidden.txt", 2}, Case{L"b.doc", 0}}) {
        SCOPED_TRACE(textOf(c.name));
        P<IFileObject> object = objectOf(c.name);
        object->setAttributes(c.bits);
        EXPECT_EQ(c.bits, object->getAttributes());
        const DWORD word = GetFileAttributesW(m_tree.pathOf(c.name).c_str());
        // The bit values are swapped against Win32, where read-only is 1 and hidden is 2, so the
        // system's word cannot be compared with c.bits directly.
        EXPECT_EQ((c.bits & 1) != 0, (word & FILE_ATTRIBUTE_HIDDEN) != 0);
        EXPECT_EQ((c.bits & 2) != 0, (word & FILE_ATTRIBUTE_READONLY) != 0);
        EXPECT_EQ(c.bits, objectOf(c.name)->getAttributes());
    }
    // x.txt is a folder in spite of its name, and hiding it must leave it a folder in the object
    // and on disk.
    P<IFileObject> folder = objectOf(L"x.txt");
    folder->setAttributes(1);
    EXPECT_TRUE(folder->isFolder());
    EXPECT_TRUE(GetFileAttributesW(m_tree.pathOf(L"x.txt").c_str()) & FILE_ATTRIBUTE_DIRECTORY);
}

TEST_F(CFileSystemFileObjectTest, SetCreationTimeUpdatesTheSnapshot) {
    P<IFileObject> object = objectOf(L"a.txt");
    const int64_t time = 3786825600000000LL + 123456789;
    object->setCreationTime(time);
    EXPECT_EQ(time, object->getCreationTime());
    // Wine does not keep a creation time that is set.
    if (!test::isRunningOnWine()) {
        EXPECT_EQ(time, objectOf(L"a.txt")->getCreationTime());
    }
}

TEST_F(CFileSystemFileObjectTest, SettersOfAVanishedEntryRaiseWithoutAURI) {
    P<IFileObject> object = objectOf(L"a.txt");
    ASSERT_TRUE(DeleteFileW(m_tree.pathOf(L"a.txt").c_str()));
    // One setter per round, since the first throw would leave a shared try block before the second
    // setter ran.
    for (int setter = 0; setter < 2; ++setter) {
        SCOPED_TRACE(setter);
        try {
            if (setter == 0)
                object->setAttributes(0);
            else
                object->setCreationTime(3786825600000000LL);
            FAIL() << "no error";
        } catch (const CFileNotFoundError& error) {
            // Unlike the error from the constructor, this one carries no URI.
            EXPECT_FALSE(error.getURI());
        }
    }
}

TEST_F(CFileSystemFileObjectTest, SettersRefuseFoldersAndTimesOutOfRange) {
    try {
        objectOf(L"sub")->setCreationTime(3786825600000000LL);
        FAIL() << "no error";
    } catch (const CError& error) {
        // The system's own text.
        EXPECT_FALSE(error.getDescription()->isEmpty());
    }
    // FILETIME counts from the start of 1601 and has no value for a moment before it. INT64_MAX
    // below tries the other end.
    const int64_t before1601 = -9435484800000000LL - 1;
    EXPECT_THROW(objectOf(L"a.txt")->setCreationTime(before1601), CInvalidArgError);
    EXPECT_THROW(objectOf(L"a.txt")->setCreationTime(INT64_MAX), CInvalidArgError);
}

TEST_F(CFileSystemFileObjectTest, IconsAreLookedUpOncePerKind) {
    P<IFileObject> object = objectOf(L"sub");
    // Both results are held while they are compared, so a second look-up could not pass by landing
    // on the same address. Two null results also count as equal.
    P<IURI> closed = object->getIconURI(false);
    P<IURI> open = object->getIconURI(true);
    EXPECT_EQ(closed.get(), object->getIconURI(false).get());
    EXPECT_EQ(open.get(), object->getIconURI(true).get());
}

TEST_F(CFileSystemFileObjectTest, TypeNameComesFromTheFileTypes) {
    P<IFileType> text = getGlobal<IFileTypesManager>()->getFileType(String(".txt"));
    const String typeName = objectOf(L"a.txt")->getTypeName();
    // Whether .txt has a known type depends on the machine. Without one the type name is a null
    // string, not an empty one.
    if (text) {
        EXPECT_EQ(textOf(text->getDescription()), textOf(typeName));
    } else {
        EXPECT_TRUE(typeName->isNull());
    }
}

TEST(CFileSystemFileObjectDriveTest, DriveRootIsAFolderNamedByLabelAndDrive) {
    P<IURI> root = getGlobal<IPathes>()->fromWindowsPath(String("C:\\"));
    P<IFileObject> object = New<CFileSystemFileObject>(root.get());
    EXPECT_TRUE(object->isFolder());
    wchar_t label[MAX_PATH + 1] = {};
    GetVolumeInformationW(L"C:\\", label, MAX_PATH, nullptr, nullptr, nullptr, nullptr, 0);
    // A drive labelled Data is expected as "Data (C:)". The label buffer starts zeroed, so a
    // missing label or a failed query both give "C:".
    const std::wstring expected = label[0] ? std::wstring(label) + L" (C:)" : std::wstring(L"C:");
    EXPECT_EQ(textOf(expected.c_str()), textOf(object->getName()));
    // Wine's drive device answers no size or time query: they are unknown, not the failed values.
    if (test::isRunningOnWine()) {
        EXPECT_EQ(-1, object->getSize());
        EXPECT_EQ(-1, object->getLastWriteTime());
        EXPECT_EQ(-1, object->getCreationTime());
        EXPECT_EQ(-1, object->getLastAccessTime());
    }
}

}  // namespace
}  // namespace win32
}  // namespace kavu
