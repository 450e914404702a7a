/*
 * Walks folders of the fixture tree with a cursor and checks which entries it yields and with what
 * values. The tests call next() before they read or change an entry, and it returns false once the
 * entries are used up. The pattern is checked when the cursor is made, filters names in that
 * folder alone and lets everything through when empty.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <set>
#include <string>

#include "core/errors/CInvalidArgError.h"
#include "core/object/New.h"
#include "filesystem/win32/CFileSystemFolderCursor.h"
#include "tests/filesystem/TestFileSystem.h"
#include "tests/filesystem/win32/FixtureTree.h"

namespace kavu {
namespace win32 {
namespace {

using test::textOf;

// Uses the cursor up. The set drops the order of the entries, so no test here depends on it.
std::set<std::string> namesOf(IFileObjectCursor* cursor) {
    std::set<std::string> names;
    while (cursor->next())
        names.insert(textOf(cursor->getName()));
    return names;
}

class CFileSystemFolderCursorTest : public ::testing::Test {
protected:
    P<IFileObjectCursor> cursorOf(const String& pattern) {
        return New<CFileSystemFolderCursor>(m_tree.folderURI().get(), pattern);
    }

    test::FixtureTree m_tree;
};

TEST_F(CFileSystemFolderCursorTest, ListsEveryEntryWithItsValues) {
    P<IFileObjectCursor> cursor = cursorOf(String());
    std::set<std::string> seen;
    while (cursor->next()) {
        const std::string name = textOf(cursor->getName());
        SCOPED_TRACE(name);
        seen.insert(name);
        const test::FixtureEntry* entry = nullptr;
        for (const test::FixtureEntry& candidate : test::FixtureTree::entries())
            if (textOf(candidate.name.c_str()) == name)
                entry = &candidate;
        // A name outside the tree stops the test here. That includes "." and "..", which a Windows
        // directory search returns as well.
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->folder, cursor->isFolder());
        EXPECT_EQ(!entry->folder, cursor->isFile());
        EXPECT_EQ(entry->folder ? 1 : 0, cursor->getKind());
        EXPECT_EQ(entry->folder, cursor->canContainFileSystemObjects());
        if (!entry->folder) {
            EXPECT_EQ(entry->size, cursor->getSize());
        }
        EXPECT_EQ(entry->lastWrite, cursor->getLastWriteTime());
        EXPECT_EQ(entry->attributeBits, cursor->getAttributes());
        // A folder's URI is expected with a trailing separator, a file's without.
        P<IURI> expected = entry->folder ? m_tree.folderURIOf(entry->name) : m_tree.uriOf(entry->name);
        EXPECT_EQ(textOf(expected->toString()), textOf(cursor->getURI()->toString()));
        EXPECT_TRUE(cursor->getTypeName()->isNull());
    }
    // Each name seen belongs to the tree, so equal counts mean that none was left out.
    EXPECT_EQ(test::FixtureTree::entries().size(), seen.size());
    EXPECT_FALSE(cursor->next());
    EXPECT_FALSE(cursor->next());
}

TEST_F(CFileSystemFolderCursorTest, PatternsFilterByName) {
    struct Case {
        const char* pattern;
        std::set<std::string> names;
    };
    // Brackets are plain characters, so [ab].txt does not match a.txt. The folder x.txt is
    // filtered like a file, and a pattern without a match gives an empty list, not an error.
    const Case cases[] = {
        {"*.txt", {"a.txt", "file[1].txt", "[ab].txt", "hidden.txt", "readonly.txt", "x.txt"}},
        {"*.doc", {"b.doc"}},
        {"[ab].txt", {"[ab].txt"}},
        {"file[1]*", {"file[1].txt"}},
        {"?.txt", {"a.txt", "x.txt"}},
        {"nothing*", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(c.names, namesOf(cursorOf(String(c.pattern))));
    }
}

TEST_F(CFileSystemFolderCursorTest, PatternsThatReachOutsideAreRefused) {
    // Separators and ".." are refused, even inside a name as in a..b. Windows drops trailing dots
    // and spaces from names, and patterns made of nothing else are refused too.
    for (const char* pattern : {"..", "..\\*", "sub\\*", "sub/*", "../x", "\\*", "a..b", ".", ". ", " .", " "}) {
        SCOPED_TRACE(pattern);
        EXPECT_THROW(cursorOf(String(pattern)), CInvalidArgError);
    }
}

TEST_F(CFileSystemFolderCursorTest, EmptyAndMissingFoldersGiveNoEntries) {
    CreateDirectoryW(m_tree.pathOf(L"x.txt\\empty").c_str(), nullptr);
    // A missing folder reads like an empty one, whereas a file object for a missing entry raises
    // an error.
    for (const wchar_t* folder : {L"x.txt\\empty", L"missing"}) {
        SCOPED_TRACE(textOf(folder));
        P<IFileObjectCursor> cursor = New<CFileSystemFolderCursor>(m_tree.folderURIOf(folder).get(), String());
        EXPECT_FALSE(cursor->next());
        EXPECT_FALSE(cursor->next());
    }
}

TEST_F(CFileSystemFolderCursorTest, OpenFolderWalksTheChildFolderWithoutThePattern) {
    // The pattern s* lets sub through but would reject inner.txt, so finding inner.txt shows that
    // the child cursor did not inherit it.
    P<IFileObjectCursor> cursor = cursorOf(String("s*"));
    ASSERT_TRUE(cursor->next());
    ASSERT_EQ("sub", textOf(cursor->getName()));
    P<IFileObjectCursor> inner = cursor->openFolder();
    ASSERT_TRUE(inner->next());
    EXPECT_EQ("inner.txt", textOf(inner->getName()));
    EXPECT_EQ(textOf(m_tree.uriOf(L"sub\\inner.txt")->toString()), textOf(inner->getURI()->toString()));
    EXPECT_FALSE(inner->next());
}

TEST_F(CFileSystemFolderCursorTest, OpenFolderOnAFileIsRefused) {
    P<IFileObjectCursor> cursor = cursorOf(String("a.txt"));
    ASSERT_TRUE(cursor->next());
    try {
        cursor->openFolder();
        FAIL() << "no error";
    } catch (const CError& error) {
        EXPECT_EQ("The file object is not a folder.", textOf(error.getDescription()));
    }
}

TEST_F(CFileSystemFolderCursorTest, FolderWithoutTrailingSlashKeepsItsChildrenInside) {
    // By the usual rules for relative URIs, inner.txt resolved against a path ending in sub
    // without a slash would replace sub and lose the folder.
    P<IFileObjectCursor> cursor = New<CFileSystemFolderCursor>(m_tree.uriOf(L"sub").get(), String());
    ASSERT_TRUE(cursor->next());
    EXPECT_EQ(textOf(m_tree.uriOf(L"sub\\inner.txt")->toString()), textOf(cursor->getURI()->toString()));
}

TEST_F(CFileSystemFolderCursorTest, SetAttributesWritesTheCurrentEntry) {
    P<IFileObjectCursor> cursor = cursorOf(String("readonly.txt"));
    ASSERT_TRUE(cursor->next());
    // The value 1 means hidden alone, so this call also has to clear read-only.
    cursor->setAttributes(1);
    EXPECT_EQ(1, cursor->getAttributes());
    const DWORD word = GetFileAttributesW(m_tree.pathOf(L"readonly.txt").c_str());
    EXPECT_TRUE(word & FILE_ATTRIBUTE_HIDDEN);
    EXPECT_FALSE(word & FILE_ATTRIBUTE_READONLY);
}

TEST_F(CFileSystemFolderCursorTest, IconsAreLookedUpOncePerEntry) {
    P<IFileObjectCursor> cursor = cursorOf(String("*.txt"));
    ASSERT_TRUE(cursor->next());
    P<IURI> first = cursor->getIconURI(false);
    EXPECT_EQ(first.get(), cursor->getIconURI(false).get());
    ASSERT_TRUE(cursor->next());
    P<IURI> second = cursor->getIconURI(false);
    // A new look-up gives a new URI object, or null when the shell has none.
    if (first && second) {
        // The first URI is still held, so a new object cannot have the same address.
        EXPECT_NE(first.get(), second.get());
    }
}

}  // namespace
}  // namespace win32
}  // namespace kavu
