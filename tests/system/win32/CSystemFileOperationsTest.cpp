/*
 * Exercises the system object's file and folder operations against real Windows folders and
 * against a test file system registered under a made-up URI scheme. File URIs are checked by their
 * effect on disk, other URIs by the lines the test file system writes into a shared log or by the
 * local copies made from its streams. Both the test file system and its stream factory go into
 * global managers, so fixtures register them before use and take them out again. The last part
 * starts this program again as a child, lets it die in the middle of a move or copy, and inspects
 * the folder from the parent.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/errors/CError.h"
#include "core/errors/CFileError.h"
#include "core/errors/CFileNotFoundError.h"
#include "core/errors/CInvalidArgError.h"
#include "core/errors/CURITypeNotSupportedError.h"
#include "core/globals/CGlobalObjFactory.h"
#include "core/object/CObject.h"
#include "core/object/New.h"
#include "core/win32/CScopedFindHandle.h"
#include "core/win32/CScopedHandle.h"
#include "data/stream/CMemoryIOStream.h"
#include "data/stream/CStreamFactoryBase.h"
#include "data/stream/IStreamManager.h"
#include "data/uri/CURI.h"
#include "data/uri/IPathes.h"
#include "data/uri/WindowsPathOf.h"
#include "filesystem/ICopyProgress.h"
#include "filesystem/IFileSystemManager.h"
#include "system/CMersenneTwisterRandomNumberGenerator.h"
#include "system/ISystem.h"
#include "tests/filesystem/TestFileSystem.h"
#include "tests/filesystem/win32/FileSystemFixtures.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/NamesOutsideASCII.h"
#include "tests/support/StringText.h"
#include "tests/support/TempFolder.h"

namespace kavu {
namespace {

using kavu::test::narrow;
using kavu::test::uriTextOf;

// Hands out every chunk once, then nothing although it is not at its end.
class CStallingStream : public CMemoryIOStream {
public:
    // The first call passes on at most 1000 bytes and each later call returns 0. With 150000 bytes
    // written, 149000 stay unread, so a reader that waits for the end would loop without progress.
    int read(void* buffer, int count) override {
        if (m_served)
            return 0;
        m_served = true;
        return CMemoryIOStream::read(buffer, count < 1000 ? count : 1000);
    }

private:
    bool m_served = false;
};

// The in-streams of the test scheme: "bytes" bytes of a repeating pattern, or a stalling stream for
// a path that contains "stall".
class CTestStreams : public CStreamFactoryBase {
public:
    CTestStreams(const std::string& scheme, int bytes) : m_scheme(scheme), m_bytes(bytes) {}

    // The bytes depend on the length alone, so two processes with the same length build the same
    // content. For 150000 bytes the pattern runs 5769 times in full (149994 bytes) and ends in
    // "abcdef".
    std::string content() const {
        std::string bytes;
        for (int i = 0; i < m_bytes; ++i)
            bytes += static_cast<char>('a' + i % 26);
        return bytes;
    }

    // Answers for its own scheme only and returns null for others. This is the one kind of stream
    // the factory makes; the overrides below return null, so nothing can be written under the
    // scheme.
    P<IInStream> tryCreateInStream(IURI* uri, int) override {
        if (!uri->hasScheme(String(m_scheme.c_str())))
            return nullptr;
        const std::string bytes = content();
        const bool stall = narrow(uri->getPath()).find("stall") != std::string::npos;
        // The explicit P<CMemoryIOStream> gives both branches of the conditional one type; the
        // stream's class is chosen here, before it is filled.
        P<CMemoryIOStream> stream = stall ? P<CMemoryIOStream>(New<CStallingStream>()) : New<CMemoryIOStream>();
        stream->writeFully(bytes.data(), static_cast<int>(bytes.size()));
        // Writing leaves the position at the end; without the rewind the reader would get no
        // bytes.
        stream->seek(0);
        return stream;
    }
    P<IResetableInStream> tryCreateResetableInStream(IURI*, int) override { return nullptr; }
    P<ISeekableInStream> tryCreateSeekableInStream(IURI*, int) override { return nullptr; }
    P<IOutStream> tryCreateOutStream(IURI*, int, int, bool) override { return nullptr; }
    P<IResetableOutStream> tryCreateResetableOutStream(IURI*, int, int, bool) override { return nullptr; }
    P<ISeekableOutStream> tryCreateSeekableOutStream(IURI*, int, int, bool) override { return nullptr; }
    P<IIOStream> tryCreateIOStream(IURI*, int, int, bool) override { return nullptr; }
    P<IResetableIOStream> tryCreateResetableIOStream(IURI*, int, int, bool) override { return nullptr; }
    P<ISeekableIOStream> tryCreateSeekableIOStream(IURI*, int, int, bool) override { return nullptr; }

private:
    std::string m_scheme;
    int m_bytes;
};

// A file object whose name is whatever its file system says, crafted names included.
class CCraftedNameObject : public test::CTestFileObject {
public:
    // The name is handed in apart from the URI, so the two may disagree: the URI may end in "/c3"
    // while getName() says "CON".
    CCraftedNameObject(IURI* uri, const test::TestEntry& entry, const String& name)
        : test::CTestFileObject(uri, entry), m_name(name) {}
    String getName() override { return m_name; }

private:
    String m_name;
};

// The test file system, with names of its own choosing for some paths.
class CCraftedNamesFileSystem : public test::CTestFileSystem {
public:
    using test::CTestFileSystem::CTestFileSystem;

    // The path must be spelled as the URI's getPath() gives it, for example "/c1", because
    // getFileObject() looks it up by that text. The entry goes to the base class too, so that the
    // base knows the file as well.
    void putNamed(const std::string& path, const String& name, const test::TestEntry& entry) {
        put(path, entry);
        m_names[path] = name;
        m_entries[path] = entry;
    }
    // The base class is asked first even for a crafted path, so whatever it does on a lookup still
    // happens. Its object is then dropped in favour of one with the crafted name.
    P<IFileObject> getFileObject(IURI* uri) override {
        P<IFileObject> object = test::CTestFileSystem::getFileObject(uri);
        const auto named = m_names.find(narrow(uri->getPath()));
        if (named == m_names.end())
            return object;
        // putNamed() fills both maps under the same key, so the entry is there whenever a name was
        // found.
        return New<CCraftedNameObject>(uri, m_entries[named->first], named->second);
    }

private:
    std::map<std::string, String> m_names;
    std::map<std::string, test::TestEntry> m_entries;
};

// Records the reports of a copy and can cancel it. The set holds distinct names, so a size of 1
// after many calls means that they all named the same file.
class CCountingProgress : public CObject, public virtual ICopyProgress {
public:
    bool onProgress(int64_t, int64_t) override { return true; }
    bool onFileProgress(const String& name, int64_t done, int64_t total) override {
        names.insert(narrow(name));
        lastDone = done;
        lastTotal = total;
        // Counts first, then compares: with stopAfter at 1 the first report already yields 1 < 1,
        // which is false and cancels. The default lets 999999 reports pass.
        return ++calls < stopAfter;
    }

    std::set<std::string> names;
    int calls = 0;
    int stopAfter = 1000000;
    int64_t lastDone = 0;
    int64_t lastTotal = 0;
};

// A folder of its own, and a test file system with its streams under a scheme of its own, registered
// for the test's time.
class SystemFileOperationsTest : public ::testing::Test {
protected:
    void SetUp() override {
        system = getGlobal<ISystem>();
        scheme = "kavuops" + std::to_string(GetCurrentProcessId());
        // The file system gets the address of the log and writes to it during the test; "S" is the
        // tag that entry() puts before each expected line.
        fileSystem = New<CCraftedNamesFileSystem>(scheme, "S", &log);
        getGlobal<IFileSystemManager>()->addFileSystem(fileSystem.get());
        // 150000 is the length of every stream of this scheme, whatever size the entry of a path
        // claims. Tests that check progress totals give their entries the same number.
        streams = New<CTestStreams>(scheme, 150000);
        getGlobal<IStreamManager>()->registerFactory(streams);
    }
    // The managers are global and outlive the fixture. A file system left registered would keep
    // pointing at a log that is destroyed with the test.
    void TearDown() override {
        getGlobal<IStreamManager>()->unregisterFactory(streams);
        getGlobal<IFileSystemManager>()->removeFileSystem(fileSystem.get());
    }

    // The path starts with a slash, so "/a.srt" becomes the scheme, a colon and "/a.srt", the same
    // text that the log lines show.
    P<IURI> foreign(const std::string& path) { return New<CURI>(String((scheme + ":" + path).c_str())); }
    std::string entry(const std::string& line) { return "S:" + line; }

    P<ISystem> system;
    test::TempFolder folder;
    std::string scheme;
    // Declared before fileSystem, so it is destroyed after it: the file system holds a pointer to
    // this vector.
    std::vector<std::string> log;
    P<CCraftedNamesFileSystem> fileSystem;
    P<CTestStreams> streams;
};

TEST_F(SystemFileOperationsTest, FileURIsAreServedByTheSystemsOwnFileSystem) {
    EXPECT_TRUE(system->createFolder(folder.uriOf(L"sub\\"), false));
    // With false as the second argument a folder that is already there counts as success.
    EXPECT_TRUE(system->createFolder(folder.uriOf(L"sub\\"), false));
    EXPECT_TRUE(system->isFolder(folder.uriOf(L"sub\\")));
    folder.write(L"a.txt", "alpha");
    system->copyFile(folder.uriOf(L"a.txt"), folder.uriOf(L"sub\\b.txt"), false);
    EXPECT_EQ("alpha", folder.read(L"sub\\b.txt"));
    EXPECT_TRUE(system->getFileInformation(folder.uriOf(L"a.txt")));
    // The folder still holds b.txt, and the plain delete takes empty folders only. The file has to
    // go first, after which the same call succeeds.
    EXPECT_THROW(system->deleteFolder(folder.uriOf(L"sub\\")), CError);
    EXPECT_TRUE(system->deleteFile(folder.uriOf(L"sub\\b.txt")));
    EXPECT_FALSE(folder.exists(L"sub\\b.txt"));
    EXPECT_TRUE(system->deleteFolder(folder.uriOf(L"sub\\")));
    EXPECT_FALSE(folder.exists(L"sub"));

    CreateDirectoryW(folder.pathOf(L"tree").c_str(), nullptr);
    CreateDirectoryW(folder.pathOf(L"tree\\deep").c_str(), nullptr);
    folder.write(L"tree\\deep\\c.txt", "c");
    EXPECT_TRUE(system->deleteFolderRecursive(folder.uriOf(L"tree\\")));
    EXPECT_FALSE(folder.exists(L"tree"));

    // The empty URI names nothing to delete.
    P<IURI> empty = New<CURI>();
    EXPECT_FALSE(system->deleteFile(empty));
    EXPECT_FALSE(system->deleteFolder(empty));
    EXPECT_FALSE(system->deleteFolderRecursive(empty));
}

TEST_F(SystemFileOperationsTest, OtherURIsAreTheManagers) {
    P<IURI> file = foreign("/a.srt");
    P<IURI> dir = foreign("/d/");
    // The order of these calls matters: the log is compared as a whole further down, line by line.
    EXPECT_TRUE(system->deleteFile(file));
    EXPECT_TRUE(system->deleteFileUndoable(file));
    EXPECT_TRUE(system->deleteFolder(dir));
    EXPECT_TRUE(system->deleteFolderRecursive(dir));
    EXPECT_TRUE(system->deleteFolderUndoable(dir));
    EXPECT_TRUE(system->createFolder(dir, true));
    system->getFileInformation(file);
    system->copyFile(file, foreign("/b.srt"), true);
    const std::string a = scheme + ":/a.srt";
    const std::string d = scheme + ":/d/";
    // The flags show up as trailing words: an undoable delete adds "undoable", true for
    // createFolder adds "failIfExists" and true for copyFile adds "overwrite". A call that was
    // repeated, dropped or sent elsewhere makes the vectors differ.
    EXPECT_EQ((std::vector<std::string>{
                  entry("deleteFile " + a),
                  entry("deleteFile " + a + " undoable"),
                  entry("deleteFolder " + d),
                  entry("deleteFolderRecursive " + d),
                  entry("deleteFolder " + d + " undoable"),
                  entry("createFolder " + d + " failIfExists"),
                  entry("getFileInformation " + a),
                  entry("copyFile " + a + " " + scheme + ":/b.srt overwrite"),
              }),
              log);
    // Moves between URIs of other file systems are the manager's too: a copy, then the source to the
    // recycle bin.
    log.clear();
    // Both ends are entered as existing files, so the move has a source to copy and a destination
    // to overwrite.
    fileSystem->put("/a.srt", test::TestEntry());
    fileSystem->put("/c.srt", test::TestEntry());
    EXPECT_TRUE(system->moveFile(file, foreign("/c.srt"), true));
    // Searches for single lines instead of comparing the whole log, since a move may ask the file
    // system other things in between. The order of the copy and the delete is therefore not
    // checked here.
    EXPECT_NE(log.end(),
              std::find(log.begin(), log.end(), entry("copyFile " + a + " " + scheme + ":/c.srt overwrite")));
    EXPECT_NE(log.end(), std::find(log.begin(), log.end(), entry("deleteFile " + a + " undoable")));

    // The empty URI reaches no file system, except for the undoable deletes.
    log.clear();
    P<IURI> empty = New<CURI>();
    EXPECT_FALSE(system->deleteFile(empty));
    EXPECT_FALSE(system->deleteFolder(empty));
    EXPECT_FALSE(system->deleteFolderRecursive(empty));
    EXPECT_TRUE(log.empty());
}

TEST_F(SystemFileOperationsTest, FoldersMoveButNeverOntoOrIntoTheirOwnTree) {
    CreateDirectoryW(folder.pathOf(L"a").c_str(), nullptr);
    CreateDirectoryW(folder.pathOf(L"a\\b").c_str(), nullptr);
    folder.write(L"a\\b\\keep.txt", "keep");
    // Two pairs name an ancestor of the source as destination, one goes below the source and one
    // names the source itself. In the last, the empty string is the test folder, the parent of
    // "a". Replacing an ancestor would remove the source along with it.
    const struct {
        const wchar_t* source;
        const wchar_t* destination;
    } refused[] = {
        {L"a\\b\\", L"a\\"},
        {L"a\\", L"a\\b\\c\\"},
        {L"a\\", L"a\\"},
        {L"a\\b", L""},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(narrow(String(c.source)) + " -> " + narrow(String(c.destination)));
        // Overwriting is allowed in each round, so the refusal cannot come from the destination
        // merely being there.
        EXPECT_THROW(system->moveFolder(folder.uriOf(c.source), folder.uriOf(c.destination), true), CFileError);
        // Checked in every round because the next pair uses the same tree; a refusal that had
        // already moved something would show up here.
        EXPECT_EQ("keep", folder.read(L"a\\b\\keep.txt"));
    }

    CreateDirectoryW(folder.pathOf(L"old").c_str(), nullptr);
    folder.write(L"old\\gone.txt", "gone");
    // The same move is tried twice. Without overwrite the existing folder refuses it and keeps its
    // file; with overwrite it goes through.
    EXPECT_THROW(system->moveFolder(folder.uriOf(L"a\\b\\"), folder.uriOf(L"old\\"), false), CFileError);
    EXPECT_EQ("gone", folder.read(L"old\\gone.txt"));
    EXPECT_TRUE(system->moveFolder(folder.uriOf(L"a\\b\\"), folder.uriOf(L"old\\"), true));
    EXPECT_EQ("keep", folder.read(L"old\\keep.txt"));
    // The destination is replaced, not merged: a file that existed only in the old folder must be
    // gone.
    EXPECT_FALSE(folder.exists(L"old\\gone.txt"));
    EXPECT_FALSE(folder.exists(L"a\\b"));
    // Nothing of the old destination stays aside.
    EXPECT_EQ(2, folder.countFiles());
}

// Parentfoldername\Longfoldername\ with a.txt and sub\b.txt, and Parentfoldername\Ärger\ with c.txt.
class AliasedMoveTest : public SystemFileOperationsTest {
protected:
    // Under a Unix locale that cannot store "\u00C4rger" the test runs again in a child that can; true
    // then, and the test body ends.
    bool runsInAChild() const { return test::rerunsCurrentTestWhereNamesAreStored(folder.path()); }
    void SetUp() override {
        SystemFileOperationsTest::SetUp();
        // Parents come before their children, because CreateDirectoryW makes one level at a time.
        // The empty name stands for Parentfoldername itself.
        for (const wchar_t* name : {L"", L"\\Longfoldername", L"\\Longfoldername\\sub", L"\\\u00C4rger"})
            CreateDirectoryW(folder.pathOf(std::wstring(L"Parentfoldername") + name).c_str(), nullptr);
        folder.write(L"Parentfoldername\\Longfoldername\\a.txt", "a");
        folder.write(L"Parentfoldername\\Longfoldername\\sub\\b.txt", "b");
        folder.write(L"Parentfoldername\\\u00C4rger\\c.txt", "c");
    }
    // Appends to the URI's text without converting a Windows path, so "%6E" is meant as an escape
    // for "n" and ".." as a step up. folder.uriOf() would take such text as a Windows path
    // instead.
    P<IURI> at(const std::wstring& path) const {
        return New<CURI>(folder.uriOf(L"Parentfoldername")->toString() + "/" + String::fromUTF16(path.c_str()));
    }
    // The counts cover direct entries, folders included: Longfoldername holds a.txt and sub, which
    // makes 2. They catch a leftover beside intact files. The test folder itself must hold
    // Parentfoldername alone, so tests that add files there cannot use this check.
    void expectUntouched() const {
        EXPECT_EQ("a", folder.read(L"Parentfoldername\\Longfoldername\\a.txt"));
        EXPECT_EQ("b", folder.read(L"Parentfoldername\\Longfoldername\\sub\\b.txt"));
        EXPECT_EQ("c", folder.read(L"Parentfoldername\\\u00C4rger\\c.txt"));
        EXPECT_EQ(2, folder.countFiles(L"Parentfoldername"));
        EXPECT_EQ(2, folder.countFiles(L"Parentfoldername\\Longfoldername"));
        EXPECT_EQ(1, folder.countFiles(L"Parentfoldername\\Longfoldername\\sub"));
        EXPECT_EQ(1, folder.countFiles());
    }
};

TEST_F(AliasedMoveTest, FoldersAreNeverMovedOntoOrIntoThemselvesUnderAnotherSpelling) {
    if (runsInAChild())
        return;
    // The result is used as a single path component, and it is empty where the folder has no short
    // name. The cases built from it are then left out.
    const std::wstring shortTree = test::shortNameOf(folder.pathOf(L"Parentfoldername\\Longfoldername"));
    const std::wstring shortParent = test::shortNameOf(folder.pathOf(L"Parentfoldername"));
    struct Case {
        const wchar_t* source;
        // A std::wstring, unlike the source, because some destinations are put together from short
        // names at run time.
        std::wstring destination;
    };
    // The spellings differ in letter case (also outside ASCII), in a detour through "..", and in
    // an escape, where %6E is "n". "../PARENTFOLDERNAME/" climbs out and names the folder that
    // holds the source. The last one names a new folder inside the source, whose own name is
    // spelled differently.
    std::vector<Case> cases = {
        {L"Longfoldername/", L"LONGFOLDERNAME/"},           {L"\u00C4rger/", L"\u00E4rger/"},
        {L"Longfoldername/", L"Longfoldername/sub/../"},    {L"Longfoldername/", L"Longfolder%6Eame/"},
        {L"Longfoldername/", L"../PARENTFOLDERNAME/"},      {L"Longfoldername/sub/", L"LONGFOLDERNAME/"},
        {L"Longfoldername/", L"LONGFOLDERNAME/sub/inner/"},
    };
    if (!shortTree.empty()) {
        cases.push_back({L"Longfoldername/", shortTree + L"/"});
        cases.push_back({L"Longfoldername/", shortTree + L"/sub/inner/"});
    }
    if (!shortParent.empty())
        cases.push_back({L"Longfoldername/", L"../" + shortParent + L"/"});
    for (const Case& c : cases) {
        SCOPED_TRACE(uriTextOf(at(c.source)) + " onto " + uriTextOf(at(c.destination)));
        // The refusal must not depend on the flag: with overwrite, treating the source as an old
        // destination would destroy it.
        for (const bool overwrite : {true, false}) {
            EXPECT_THROW(system->moveFolder(at(c.source), at(c.destination), overwrite), CFileError);
            expectUntouched();
        }
    }
}

TEST_F(AliasedMoveTest, AFileMovedOntoItselfStaysAndTheMoveSucceeds) {
    if (runsInAChild())
        return;
    const std::wstring shortTree = test::shortNameOf(folder.pathOf(L"Parentfoldername\\Longfoldername"));
    // Four ways to write the source itself: as it is, in other letter case, through "sub/..", and
    // with %61 for "a".
    std::vector<std::wstring> spellings = {L"Longfoldername/a.txt", L"LONGFOLDERNAME/A.TXT",
                                           L"Longfoldername/sub/../a.txt", L"Longfoldername/%61.txt"};
    if (!shortTree.empty())
        spellings.push_back(shortTree + L"/a.txt");
    for (const std::wstring& destination : spellings) {
        SCOPED_TRACE(uriTextOf(at(destination)));
        // Without overwrite the move must still succeed, although a file exists at the
        // destination, because that file is the source. With overwrite the file must not be
        // removed to make room for itself.
        for (const bool overwrite : {true, false}) {
            EXPECT_TRUE(system->moveFile(at(L"Longfoldername/a.txt"), at(destination), overwrite));
            expectUntouched();
        }
    }
}

TEST_F(AliasedMoveTest, KindsAreCheckedAgainstTheSource) {
    if (runsInAChild())
        return;
    // A file named as a folder never replaces a folder, and a folder named as a file never a file.
    EXPECT_THROW(system->moveFolder(at(L"Longfoldername/a.txt/"), at(L"Longfoldername/sub/"), true), CFileError);
    expectUntouched();
    // sub is a folder on disk although its URI has no trailing slash, so moveFile() has to look at
    // the disk and not at the spelling. The next move turns it round: the source is a file and the
    // destination a folder.
    EXPECT_THROW(system->moveFile(at(L"Longfoldername/sub"), at(L"Longfoldername/a.txt"), true), CFileError);
    expectUntouched();
    EXPECT_THROW(system->moveFile(at(L"Longfoldername/a.txt"), at(L"Longfoldername/sub"), true), CFileError);
    expectUntouched();
}

TEST_F(AliasedMoveTest, AReadOnlyDestinationIsRefusedBeforeAnythingMoves) {
    if (runsInAChild())
        return;
    folder.write(L"source.txt", "new");
    folder.write(L"locked.txt", "old");
    SetFileAttributesW(folder.pathOf(L"locked.txt").c_str(), FILE_ATTRIBUTE_READONLY);
    // Permission to overwrite does not extend to a read-only file.
    EXPECT_THROW(system->moveFile(folder.uriOf(L"source.txt"), folder.uriOf(L"locked.txt"), true), CFileError);
    EXPECT_EQ("new", folder.read(L"source.txt"));
    EXPECT_EQ("old", folder.read(L"locked.txt"));
    // Parentfoldername, source.txt and locked.txt make 3; a temporary left by the refused move
    // would make it 4.
    EXPECT_EQ(3, folder.countFiles());
    // Windows does not delete a file with the read-only attribute, so it is taken off again before
    // the folder is cleaned up.
    SetFileAttributesW(folder.pathOf(L"locked.txt").c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(AliasedMoveTest, AFolderMoveThatLandedSucceedsWhenTheOldCannotBeRemoved) {
    if (runsInAChild())
        return;
    CreateDirectoryW(folder.pathOf(L"old").c_str(), nullptr);
    folder.write(L"old\\held.txt", "held");
    // The handle shares reading but not deleting, so held.txt cannot be deleted as long as it is
    // open.
    win32::CScopedHandle held(CreateFileW(folder.pathOf(L"old\\held.txt").c_str(), GENERIC_READ, FILE_SHARE_READ,
                                          nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held);
    // Stays false when the move throws, so the checks below can tell a refused move from one that
    // landed.
    bool moved = false;
    try {
        moved = system->moveFolder(at(L"Longfoldername/"), folder.uriOf(L"old\\"), true);
    } catch (const CFileError&) {
        // Windows does not rename a folder with an open file in it: nothing moved.
    }
    // Closed before the checks, so that neither they nor the removal of the test folder meet the
    // open handle.
    held.reset();
    // A move that reports success must be complete: the new content stands under the old name, the
    // held file is no longer in that folder and the source is gone.
    if (moved) {
        EXPECT_EQ("a", folder.read(L"old\\a.txt"));
        EXPECT_FALSE(folder.exists(L"old\\held.txt"));
        EXPECT_FALSE(folder.exists(L"Parentfoldername\\Longfoldername"));
    } else {
        EXPECT_EQ("held.get()", folder.read(L"old\\held.txt"));
        EXPECT_EQ("a", folder.read(L"Parentfoldername\\Longfoldername\\a.txt"));
    }
}

TEST_F(SystemFileOperationsTest, UniqueFileNamesNeverCollide) {
    std::set<std::string> names;
    P<IURI> base = folder.uriOf(L"made\\");
    for (int i = 0; i < 1000; ++i) {
        P<IURI> made = system->createUniqueFileName(base, String("tmp"), String(".dat"));
        ASSERT_TRUE(made);
        // insert() reports false for a name it already holds, so a repeat among the 1000 names
        // fails here and is printed.
        EXPECT_TRUE(names.insert(uriTextOf(made)).second) << uriTextOf(made);
    }
    // The missing folder was made first; every file is there, empty.
    EXPECT_TRUE(folder.exists(L"made"));
    P<IURI> one = system->createUniqueFileName(base, String("tmp"), String(".dat"));
    const std::string name = narrow(one->getName());
    // 3 characters of "tmp", 8 digits and 4 of ".dat" make 15.
    ASSERT_EQ(15u, name.size()) << name;
    // From index 3 on, the first character that is not an upper-case hexadecimal digit must be the
    // dot at index 11, which leaves 8 digits at indexes 3 to 10.
    EXPECT_EQ(name.find_first_not_of("0123456789ABCDEF", 3), 11u) << name;
    EXPECT_EQ(0, system->getFileSize(one));
    // A slash in the prefix would lead into another folder and is refused as an argument; a base
    // outside the file scheme is refused with an error of its own.
    EXPECT_THROW(system->createUniqueFileName(base, String("a/"), String("")), CInvalidArgError);
    EXPECT_THROW(system->createUniqueFileName(foreign("/d/"), String("x"), String("")), CURITypeNotSupportedError);
}

// A failure other than a name that exists ends the search at the first name: one number is drawn.
TEST_F(SystemFileOperationsTest, UniqueNamesTryAgainOnlyWhileTheNameExists) {
    P<CMersenneTwisterRandomNumberGenerator> random = getGlobal<CMersenneTwisterRandomNumberGenerator>();
    P<IURI> base = folder.uriOf(L"made\\");
    for (const bool asFolder : {false, true}) {
        // Seeds the shared generator, skips the first number and keeps the second. After seeding
        // again with the same value the sequence starts over, so the system's first attempt draws
        // the first number.
        random->seed(4711);
        random->next();
        const uint32_t second = random->next();
        random->seed(4711);
        // Windows allows no "<" in a name, so creating it fails for a reason that another number
        // cannot cure.
        EXPECT_THROW(asFolder ? system->createUniqueFolderName(base, String("bad<"), String(""))
                              : system->createUniqueFileName(base, String("bad<"), String("")),
                     CError);
        // If one number was drawn, the next is the second of the sequence. A further attempt would
        // have used that up, and a later number would come out here.
        EXPECT_EQ(second, random->next()) << (asFolder ? "folder" : "file");
    }
    EXPECT_EQ(0, folder.countFiles(L"made"));
}

TEST_F(SystemFileOperationsTest, TemporaryFilesAreRememberedAndDeleted) {
    P<IURI> first = system->createTempFileName(String("kavu"), String(".tmp"));
    P<IURI> second = system->createTempFileName(String("kavu"), String(".tmp"));
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(system->exists(first));
    // The first file is deleted behind the system's back, so the clean-up meets a remembered file
    // that is no longer there and must still go on to the second.
    EXPECT_TRUE(DeleteFileW(String::toUTF16(windowsPathOf(first, false)).wideChars()));
    system->deleteTempFiles();
    EXPECT_FALSE(system->exists(second));
    // The list is empty again: a file of that name made now stays.
    folder.write(L"x", "");
    system->deleteTempFiles();
}

TEST_F(SystemFileOperationsTest, LocalCopiesAreOneNewFileInTheTargetFolder) {
    // A local source is its own local copy.
    folder.write(L"local.txt", "local");
    P<IURI> local = folder.uriOf(L"local.txt");
    // The very URI comes back and nothing is copied, so the target folder is not even made.
    EXPECT_EQ(uriTextOf(local), uriTextOf(system->copyToLocalFile(local, folder.uriOf(L"copies\\"), nullptr)));
    EXPECT_FALSE(folder.exists(L"copies"));

    test::TestEntry file;
    // Equal to the length of the streams from SetUp(), since the progress checks expect 150000 for
    // both done and total.
    file.size = 150000;
    // Names from another file system are outside text: each stays one file in the target folder.
    struct Case {
        const char* path;
        const wchar_t* name;
        // Slashes and backslashes turn into "_", so "..\..\x" becomes ".._.._x". Escapes such as
        // %5C are plain text and stay undecoded. The device name CON gets a "_" appended, ".."
        // becomes "__" and an empty name "_".
        const wchar_t* expected;
    } cases[] = {
        {"/report.txt", L"report.txt", L"report.txt"},
        {"/c1", L"..%5C..%5Cx", L"..%5C..%5Cx"},
        {"/c2", L"..\\..\\x", L".._.._x"},
        {"/c3", L"CON", L"CON_"},
        {"/c4", L"a%2Fb", L"a%2Fb"},
        {"/c5", L"a/b", L"a_b"},
        {"/c6", L"..", L"__"},
        {"/c7", L"", L"_"},
    };
    P<IURI> target = folder.uriOf(L"copies\\");
    int made = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        fileSystem->putNamed(c.path, String(c.name), file);
        P<CCountingProgress> progress = New<CCountingProgress>();
        P<IURI> copy = system->copyToLocalFile(foreign(c.path), target, progress);
        ASSERT_TRUE(copy);
        EXPECT_EQ(uriTextOf(folder.uriOf(std::wstring(L"copies\\") + c.expected)), uriTextOf(copy));
        // Compared inside EXPECT_TRUE, so a mismatch does not print two strings of 150000 bytes.
        EXPECT_TRUE(streams->content() == folder.read(std::wstring(L"copies\\") + c.expected));
        EXPECT_EQ(150000, progress->lastDone);
        EXPECT_EQ(150000, progress->lastTotal);
        EXPECT_EQ(1u, progress->names.size());
        // The expected names are all different, so each round must add exactly one file, from 1 in
        // the first round to 8 in the last. A name that led out of the folder would leave the
        // count behind.
        EXPECT_EQ(++made, folder.countFiles(L"copies"));
        // Nothing beside the target folder.
        EXPECT_EQ(2, folder.countFiles());
    }

    // A name that is taken gets "-", a number and the last extension.
    fileSystem->put("/archive.tar.gz", file);
    // Takes the name before the copy is made; the content "mine" shows afterwards whether the file
    // was overwritten.
    folder.write(L"copies\\archive.tar.gz", "mine");
    P<IURI> renamed = system->copyToLocalFile(foreign("/archive.tar.gz"), target, nullptr);
    ASSERT_TRUE(renamed);
    const std::string name = narrow(renamed->getName());
    // "archive-" at the start means the number follows the part before the first dot; a name such
    // as "archive.tar-1.gz" would fail.
    EXPECT_EQ(0u, name.find("archive-")) << name;
    EXPECT_EQ(name.size() - 3, name.rfind(".gz")) << name;
    EXPECT_EQ("mine", folder.read(L"copies\\archive.tar.gz"));

    // Cancelled or stalled copies leave nothing behind; an unknown source gives null.
    fileSystem->put("/cancel.bin", file);
    P<CCountingProgress> cancel = New<CCountingProgress>();
    // The first report already returns false, so the copy is cancelled and gives null instead of
    // throwing.
    cancel->stopAfter = 1;
    EXPECT_FALSE(system->copyToLocalFile(foreign("/cancel.bin"), target, cancel));
    EXPECT_FALSE(folder.exists(L"copies\\cancel.bin"));
    fileSystem->put("/stall.bin", file);
    // The stream stops giving bytes after 1000 of 150000. The copy must take that as an error,
    // neither waiting forever nor keeping the short file.
    EXPECT_THROW(system->copyToLocalFile(foreign("/stall.bin"), target, nullptr), CError);
    EXPECT_FALSE(folder.exists(L"copies\\stall.bin"));
    // This path was not put into the file system, and the call is expected to throw, unlike a
    // cancelled copy, which returns null.
    EXPECT_THROW(system->copyToLocalFile(foreign("/missing.bin"), target, nullptr), CError);
}

// The kill tests of the system object's roads: a child runs one road and is killed at a random
// moment of it. Whatever the moment, the destination holds the old or the new content whole, and
// the next operation in that folder leaves no temporary.
enum SystemRoad { kMoveOverFile, kMoveOverFolder, kLocalCopy, kSystemRoadCount };

// The parent passes the folder, the road and the delay to the child in these environment
// variables.
const wchar_t kSystemRoadFolder[] = L"KAVU_SYSTEM_ROAD_FOLDER";
const wchar_t kSystemRoad[] = L"KAVU_SYSTEM_ROAD";
const wchar_t kSystemRoadDelay[] = L"KAVU_SYSTEM_ROAD_DELAY_US";
// 3145733 bytes. The entry's size and the stream's length both come from this constant, so they
// agree.
const int kRoadBytes = 3 * 1024 * 1024 + 5;

// The test file system and its streams of kRoadBytes bytes, registered for the object's time.
class CForeignSource {
public:
    // The process id differs between parent and child, and so does the scheme; the content does
    // not, as it depends on the length alone.
    CForeignSource() : m_scheme("kavukill" + std::to_string(GetCurrentProcessId())) {
        m_fileSystem = New<CCraftedNamesFileSystem>(m_scheme, "K", &m_log);
        test::TestEntry file;
        file.size = kRoadBytes;
        m_fileSystem->put("/report.bin", file);
        getGlobal<IFileSystemManager>()->addFileSystem(m_fileSystem.get());
        m_streams = New<CTestStreams>(m_scheme, kRoadBytes);
        getGlobal<IStreamManager>()->registerFactory(m_streams);
    }
    ~CForeignSource() {
        getGlobal<IStreamManager>()->unregisterFactory(m_streams);
        getGlobal<IFileSystemManager>()->removeFileSystem(m_fileSystem.get());
    }
    P<IURI> report() const { return New<CURI>(String((m_scheme + ":/report.bin").c_str())); }
    std::string content() const { return m_streams->content(); }

private:
    std::string m_scheme;
    // Must outlive m_fileSystem, which writes into it, and so is declared before it.
    std::vector<std::string> m_log;
    P<CCraftedNamesFileSystem> m_fileSystem;
    P<CTestStreams> m_streams;
};

// A name that ends in a backslash, such as "source\", gives the URI of a folder. The folder
// argument comes without one, since the separator is added here.
P<IURI> uriIn(const std::wstring& folder, const std::wstring& name) {
    return getGlobal<IPathes>()->fromWindowsPath(String::fromUTF16((folder + L"\\" + name).c_str()));
}

TEST(SystemRoadChild, RunUntilKilled) {
    const std::wstring folder = test::environmentValue(kSystemRoadFolder);
    // In an ordinary run the variable is not set and the test is skipped; without this it would
    // work on an empty path and then end the whole test program.
    if (folder.empty())
        GTEST_SKIP() << "runs only as the child of a kill test";
    const int road = _wtoi(test::environmentValue(kSystemRoad).c_str());
    const int delayUs = _wtoi(test::environmentValue(kSystemRoadDelay).c_str());
    const CForeignSource foreign;
    const P<ISystem> system = getGlobal<ISystem>();
    // Started after the registration and the first use of the system object, so the delay falls
    // into the road itself and not into the set-up.
    test::killThisProcessAfter(delayUs);
    if (road == kMoveOverFile)
        system->moveFile(uriIn(folder, L"source.bin"), uriIn(folder, L"destination.bin"), true);
    else if (road == kMoveOverFolder)
        system->moveFolder(uriIn(folder, L"source\\"), uriIn(folder, L"destination\\"), true);
    else
        system->copyToLocalFile(foreign.report(), uriIn(folder, L"copies\\"), nullptr);
    // A road that finishes before the delay is over ends with code 0, which the parent tells apart
    // from 9. The process ends at once, without running destructors or the rest of the test
    // program.
    TerminateProcess(GetCurrentProcess(), 0);
}

int temporariesBelow(const std::wstring& folder) {
    WIN32_FIND_DATAW found;
    const win32::CScopedFindHandle search(FindFirstFileW((folder + L"\\*").c_str(), &found));
    int count = 0;
    if (!search)
        return 0;
    // FindFirstFileW has already filled in the first entry, so the body runs before the first
    // FindNextFileW.
    do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..")
            continue;
        // Two kinds of names count: those that start with "~kavu" and those with ".replaced-"
        // anywhere. A folder with such a name counts once and is not entered; other folders are
        // searched to any depth.
        if (name.compare(0, 5, L"~kavu") == 0 || name.find(L".replaced-") != std::wstring::npos)
            ++count;
        else if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            count += temporariesBelow(folder + L"\\" + name);
    } while (FindNextFileW(search.get(), &found));
    return count;
}

// The rounds of the kill test, on a thread of their own: the system object's window belongs to the
// test's main thread, which pumps meanwhile so that no broadcast of the session waits for it.
void runSystemRoads(int& killed) {
    // The parent needs a source of its own, because it makes the follow-up copy itself and
    // compares the child's file with this content.
    const CForeignSource foreign;
    const std::string fresh(256 * 1024, 'N');
    const std::string old(256 * 1024, 'O');
    const P<ISystem> system = getGlobal<ISystem>();
    srand(GetCurrentProcessId());
    // 24 rounds for each of the 3 roads make 72, taken in turn, each in a new folder.
    for (int round = 0; round < 24 * kSystemRoadCount; ++round) {
        const int road = round % kSystemRoadCount;
        test::TempFolder folder;
        if (road == kMoveOverFile) {
            folder.write(L"source.bin", fresh);
            folder.write(L"destination.bin", old);
        } else if (road == kMoveOverFolder) {
            CreateDirectoryW(folder.pathOf(L"source").c_str(), nullptr);
            CreateDirectoryW(folder.pathOf(L"destination").c_str(), nullptr);
            for (const wchar_t* name : {L"\\a.bin", L"\\b.bin"}) {
                folder.write(L"source" + std::wstring(name), fresh);
                folder.write(L"destination" + std::wstring(name), old);
            }
            // Enough old files that their removal takes a while.
            for (int i = 0; i < 40; ++i)
                folder.write(L"destination\\old" + std::to_wstring(i) + L".txt", "old");
        }
        // Two calls are combined because rand() may give no more than 15 bits, which is less than
        // the range needed for local copies. The delay is below 40000 microseconds for a copy and
        // below 6000 for a move.
        const int delayUs = (rand() * 32768 + rand()) % (road == kLocalCopy ? 40000 : 6000);
        const test::ChildResult child =
            test::runThisProgram(L"SystemRoadChild.RunUntilKilled", {{kSystemRoadFolder, folder.path()},
                                                                     {kSystemRoad, std::to_wstring(road)},
                                                                     {kSystemRoadDelay, std::to_wstring(delayUs)}});
        // A failed ASSERT leaves this function only. The thread that called it then still sets the
        // event, so the waiting test does not hang.
        ASSERT_TRUE(child.started);
        // Code 9 marks a child that was killed; one that finished its road first returned 0.
        killed += child.exitCode == 9 ? 1 : 0;
        SCOPED_TRACE("road " + std::to_string(road) + ", round " + std::to_string(round) + " after " +
                     std::to_string(delayUs) + " us");
        if (road == kMoveOverFile) {
            const std::string now = folder.read(L"destination.bin");
            EXPECT_TRUE(now == old || now == fresh) << now.size() << " bytes";
            // If the destination is still the old file, the source must be there whole, or the new
            // content would be lost.
            EXPECT_TRUE(now == fresh || folder.read(L"source.bin") == fresh);
            // The next operation in the folder.
            folder.write(L"next.bin", "next");
            // This move has nothing to do with the interrupted one. It is made so that the system
            // tidies up what the killed child left in the folder.
            system->moveFile(folder.uriOf(L"next.bin"), folder.uriOf(L"after.bin"), true);
        } else if (road == kMoveOverFolder) {
            const std::string a = folder.read(L"destination\\a.bin");
            const std::string b = folder.read(L"destination\\b.bin");
            // Both files must come from the same side. One old and one new file would mean that
            // the folder was replaced piece by piece.
            EXPECT_TRUE((a == old && b == old) || (a == fresh && b == fresh))
                << a.size() << " and " << b.size() << " bytes";
            // The old folder holds a.bin, b.bin and 40 small files, 42 in all; the new one holds
            // 2. Any other number means a folder partly emptied or mixed.
            EXPECT_EQ(a == old ? 42 : 2, folder.countFiles(L"destination"));
            CreateDirectoryW(folder.pathOf(L"next").c_str(), nullptr);
            system->moveFolder(folder.uriOf(L"next\\"), folder.uriOf(L"after\\"), true);
        } else {
            const std::string now = folder.read(L"copies\\report.bin");
            // There is no earlier report.bin in this road, so the file is either missing, which
            // reads as empty, or complete.
            EXPECT_TRUE(now.empty() || now == foreign.content()) << now.size() << " bytes";
            // A child killed early may not have made the folder yet; then there is nothing in it
            // to tidy up.
            if (folder.exists(L"copies"))
                system->copyToLocalFile(foreign.report(), folder.uriOf(L"copies\\"), nullptr);
        }
        EXPECT_EQ(0, temporariesBelow(folder.path()));
    }
}

TEST(SystemRoadTest, EveryRoadLeavesTheOldOrTheNewWholeAndNoTemporary) {
    // Creates the system object on this thread before the other one asks for it, so that its
    // window belongs to the thread that pumps messages below.
    getGlobal<ISystem>();
    int killed = 0;
    // A manual-reset event that starts unset: once the rounds are over it stays set, however late
    // this thread gets back to waiting.
    const win32::CScopedHandle done(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    const HANDLE waited = done.get();
    std::thread rounds([&] {
        runSystemRoads(killed);
        SetEvent(waited);
    });
    // WAIT_OBJECT_0 means the event was set; the next value up means that messages came in, which
    // are handled before waiting again.
    while (MsgWaitForMultipleObjects(1, &waited, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0) {
        MSG message;
        // Empties the queue completely, because the wait wakes for new messages and not for ones
        // that an earlier look has already seen.
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
    }
    // After the join no other thread touches killed, so it can be read without a lock.
    rounds.join();
    RecordProperty("killed", killed);
    // If every child had finished before its delay was over, the rounds would have shown nothing
    // about an interrupted road.
    EXPECT_GT(killed, 0);
}

TEST_F(SystemFileOperationsTest, LocalCopiesKeepNamesAboveUFFFF) {
    if (!test::storesName(folder.path(), L"\U0001F600"))
        return test::runWhereNamesAreStored(L"SystemFileOperationsTest.LocalCopiesKeepNamesAboveUFFFF");
    test::TestEntry file;
    // The entry claims 10 bytes while the stream holds 150000. The comparison below expects the
    // whole stream, so the claimed size must not cut the copy short.
    file.size = 10;
    const struct {
        const char* path;
        const wchar_t* name;
        // Each of these characters takes two UTF-16 units, and both must survive. In the second
        // case "?", which Windows does not allow in names, becomes one "_" and the characters on
        // either side stay whole.
        const wchar_t* expected;
    } cases[] = {
        {"/e1", L"\U0001F600\U0001F3AC.srt", L"\U0001F600\U0001F3AC.srt"},
        {"/e2", L"\U0001F600?\U0001F3AC", L"\U0001F600_\U0001F3AC"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        fileSystem->putNamed(c.path, String(c.name), file);
        P<IURI> copy = system->copyToLocalFile(foreign(c.path), folder.uriOf(L"copies\\"), nullptr);
        ASSERT_TRUE(copy);
        EXPECT_TRUE(copy->toString() == folder.uriOf(std::wstring(L"copies\\") + c.expected)->toString());
        EXPECT_TRUE(streams->content() == folder.read(std::wstring(L"copies\\") + c.expected));
    }
}

}  // namespace
}  // namespace kavu
