#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "core/errors/CError.h"
#include "core/errors/CFileError.h"
#include "core/errors/CInvalidArgError.h"
#include "core/errors/CStreamError.h"
#include "core/globals/CGlobalObjFactory.h"
#include "core/object/CObject.h"
#include "core/object/New.h"
#include "core/win32/CScopedFindHandle.h"
#include "core/win32/CScopedHandle.h"
#include "data/stream/IStreamManager.h"
#include "data/uri/CURI.h"
#include "data/uri/IPathes.h"
#include "filesystem/CFileSystemManager.h"
#include "filesystem/CopyStream.h"
#include "filesystem/win32/CFileSystem.h"
#include "tests/filesystem/MirrorFileSystem.h"
#include "tests/filesystem/win32/FileSystemFixtures.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/NamesOutsideASCII.h"
#include "tests/support/StringText.h"
#include "tests/support/TempFolder.h"

namespace kavu {
namespace {

using kavu::test::textOf;

// Keeps each report and can stop the operation: stopAt is the number of the call, counted from 1,
// that answers false. The default 0 stops nothing, because the list already holds one entry when
// the first comparison is made.
class CRecordingProgress : public CObject, public virtual ICopyProgress {
public:
    explicit CRecordingProgress(int stopAt = 0) : m_stopAt(stopAt) {}
    bool onProgress(int64_t done, int64_t total) override {
        calls.emplace_back(done, total);
        return static_cast<int>(calls.size()) != m_stopAt;
    }
    // Reports about a named file go into the same list and the same count, so stopAt works for
    // both kinds of report.
    bool onFileProgress(const String&, int64_t done, int64_t total) override { return onProgress(done, total); }
    std::vector<std::pair<int64_t, int64_t>> calls;

private:
    int m_stopAt;
};

// An input that is never at its end and never gives a byte.
class CStallingInStream : public CObject, public virtual IInStream {
public:
    void readFully(void*, int) override {}
    // The throw after 1000 calls keeps a copy loop that goes on asking from hanging the test. Its
    // text "spun" lets the test tell this emergency exit from the error that copyStream itself has
    // to raise. The throw stands inside the conditional expression, whose type is still int.
    int read(void*, int) override { return ++reads > 1000 ? throw CStreamError(String("spun"), nullptr) : 0; }
    int readSome(void* buffer, int count) override { return read(buffer, count); }
    void skipFully(int) override {}
    int skip(int) override { return 0; }
    int skipSome(int) override { return 0; }
    bool isEndOfStream() override { return false; }
    int64_t getPosition() override { return 0; }
    // The claimed 10 bytes agree with isEndOfStream: by both answers there is more to come, though
    // read gives nothing.
    int64_t getSize() override { return 10; }
    bool isClosed() override { return false; }
    void close() override {}
    P<IURI> getURI() override { return nullptr; }
    int reads = 0;
};

// Each char is widened by itself and nothing is decoded, so the text has to be ASCII. A name with
// other letters has to be given as a wide text or through the mirror's disk names.
std::wstring bytesOf(const std::string& text) {
    return std::wstring(text.begin(), text.end());
}

// Two file systems over two folders of one fixture: the Windows one ("file" URIs below disk\) and
// the mirror one (mirror:/ over mirror\), both in a manager of the test's own.
class CopyAcrossTest : public ::testing::Test {
protected:
    // The order counts: the mirror is built on the URI of its folder, and its stream factory is
    // registered before the manager gets the file systems. The factory is kept in a member because
    // TearDown has to unregister that same object.
    void SetUp() override {
        CreateDirectoryW(m_folder.pathOf(L"disk").c_str(), nullptr);
        CreateDirectoryW(m_folder.pathOf(L"mirror").c_str(), nullptr);
        m_mirror = New<test::CMirrorFileSystem>(m_folder.uriOf(L"mirror")->toString() + "/");
        m_factory = m_mirror->createStreamFactory();
        getGlobal<IStreamManager>()->registerFactory(m_factory);
        m_manager->addFileSystem(New<win32::CFileSystem>().get());
        m_manager->addFileSystem(m_mirror.get());
    }
    // The stream manager is global and outlives the fixture, so a factory left in it would still
    // be registered when the next test sets up a mirror over another folder.
    void TearDown() override { getGlobal<IStreamManager>()->unregisterFactory(m_factory); }

    // This takes URI text with forward slashes, where a final slash makes it a folder, while
    // diskBytes, diskHas and writeDisk take Windows paths with backslashes. The folder moved to
    // disk("moved/") is looked at through diskBytes("moved\\a.txt").
    P<IURI> disk(const char* path) const { return New<CURI>(m_folder.uriOf(L"disk")->toString() + "/" + String(path)); }
    P<IURI> mirror(const char* path) const { return New<CURI>(String("mirror:/") + String(path)); }
    std::string diskBytes(const char* path) const { return m_folder.read(L"disk\\" + bytesOf(path)); }
    std::string mirrorBytes(const char* path) const { return m_folder.read(L"mirror\\" + bytesOf(path)); }
    bool diskHas(const char* path) const { return m_folder.exists(L"disk\\" + bytesOf(path)); }
    bool mirrorHas(const char* path) const { return m_folder.exists(L"mirror\\" + bytesOf(path)); }
    void writeMirror(const char* path, const std::string& bytes) const {
        m_folder.write(L"mirror\\" + bytesOf(path), bytes);
    }
    void writeDisk(const char* path, const std::string& bytes) const {
        m_folder.write(L"disk\\" + bytesOf(path), bytes);
    }

    // Members are destroyed in the reverse order of their declaration, so the folder goes last,
    // after the manager and the mirror that work on it.
    test::TempFolder m_folder;
    P<test::CMirrorFileSystem> m_mirror;
    P<IStreamFactory> m_factory;
    P<CFileSystemManager> m_manager = New<CFileSystemManager>();
};

TEST_F(CopyAcrossTest, StreamCopyReportsEveryBlockAndCopiesEveryByte) {
    std::string bytes(150000, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7);
    writeMirror("a.bin", bytes);
    const P<CRecordingProgress> progress = New<CRecordingProgress>();
    m_manager->copyFile(mirror("a.bin").get(), disk("a.bin").get(), false, progress.get());
    EXPECT_EQ(bytes, diskBytes("a.bin"));
    // Blocks are 65536 bytes, and each report gives the sum so far: 65536, then 131072, then the
    // remaining 18928 bytes bring it to 150000. The last report therefore has done equal to total.
    const std::vector<std::pair<int64_t, int64_t>> expected = {{65536, 150000}, {131072, 150000}, {150000, 150000}};
    EXPECT_EQ(expected, progress->calls);

    m_manager->copyFile(disk("a.bin").get(), mirror("back.bin").get(), false, nullptr);
    EXPECT_EQ(bytes, mirrorBytes("back.bin"));

    writeMirror("empty.bin", "");
    const P<CRecordingProgress> none = New<CRecordingProgress>();
    // An empty file has no block to report, so progress stays silent, yet the destination has to
    // be created.
    m_manager->copyFile(mirror("empty.bin").get(), disk("empty.bin").get(), false, none.get());
    EXPECT_TRUE(diskHas("empty.bin"));
    EXPECT_EQ("", diskBytes("empty.bin"));
    EXPECT_TRUE(none->calls.empty());
}

TEST_F(CopyAcrossTest, AStoppedOrRefusedCopyLeavesTheDestinationAsItWas) {
    writeMirror("a.bin", std::string(200000, 'n'));
    const P<CRecordingProgress> stopAtFirst = New<CRecordingProgress>(1);
    // A stop is not an error: copyFile returns normally and leaves no file behind. moveFile tells
    // of it by returning false, and its source has to stay whole.
    m_manager->copyFile(mirror("a.bin").get(), disk("new.bin").get(), false, stopAtFirst.get());
    EXPECT_FALSE(diskHas("new.bin"));
    EXPECT_FALSE(
        m_manager->moveFile(mirror("a.bin").get(), disk("new.bin").get(), false, New<CRecordingProgress>(1).get()));
    EXPECT_EQ(std::string(200000, 'n'), mirrorBytes("a.bin"));

    writeDisk("old.bin", "old bytes");
    // Without overwrite an existing destination raises and keeps its bytes.
    EXPECT_THROW(m_manager->copyFile(mirror("a.bin").get(), disk("old.bin").get(), false, nullptr), CFileError);
    EXPECT_EQ("old bytes", diskBytes("old.bin"));
    // 200000 bytes are three full blocks and 3392 bytes, so a stop at the second report falls in
    // the middle of the copy. The old file has to survive that, which means the new bytes cannot
    // be written over it as they arrive.
    m_manager->copyFile(mirror("a.bin").get(), disk("old.bin").get(), true, New<CRecordingProgress>(2).get());
    EXPECT_EQ("old bytes", diskBytes("old.bin"));
    // A stopped move onto an existing destination keeps both.
    EXPECT_FALSE(
        m_manager->moveFile(mirror("a.bin").get(), disk("old.bin").get(), true, New<CRecordingProgress>(2).get()));
    EXPECT_EQ("old bytes", diskBytes("old.bin"));
    EXPECT_TRUE(mirrorHas("a.bin"));
    // Overwriting is allowed here, but the source is missing. Had the old file been removed before
    // the source was opened, it would now be lost.
    EXPECT_THROW(m_manager->copyFile(mirror("missing.bin").get(), disk("old.bin").get(), true, nullptr), CFileError);
    EXPECT_EQ("old bytes", diskBytes("old.bin"));

    m_manager->copyFile(mirror("a.bin").get(), disk("old.bin").get(), true, nullptr);
    EXPECT_EQ(std::string(200000, 'n'), diskBytes("old.bin"));
    writeMirror("m.bin", "mirror old");
    m_manager->copyFile(disk("old.bin").get(), mirror("m.bin").get(), true, nullptr);
    EXPECT_EQ(std::string(200000, 'n'), mirrorBytes("m.bin"));
    // Only the files of the test: no temporary copy is left anywhere.
    EXPECT_EQ(1, m_folder.countFiles(L"disk"));
    // These two are a.bin and m.bin; on the disk side old.bin is the one file left.
    EXPECT_EQ(2, m_folder.countFiles(L"mirror"));
}

TEST_F(CopyAcrossTest, FolderURIsAndEmptyURIsAreRefused) {
    writeMirror("a.bin", "a");
    const P<IURI> empty = New<CURI>(String(""));
    // A file operation needs a file URI on both sides: the pairs give a folder as destination, a
    // folder as source and an empty source. Overwriting is allowed in the calls below, so the
    // refusal comes from the URIs alone.
    for (const auto& pair : {std::make_pair(mirror("a.bin"), disk("sub/")), std::make_pair(mirror("sub/"), disk("a")),
                             std::make_pair(empty, disk("a"))}) {
        EXPECT_THROW(m_manager->copyFile(pair.first.get(), pair.second.get(), true, nullptr), CInvalidArgError);
        EXPECT_THROW(m_manager->moveFile(pair.first.get(), pair.second.get(), true), CInvalidArgError);
    }
    // The reverse rule holds for moveFolder: its source has to be a folder URI, and mirror:/a.bin
    // has no final slash. The count below shows that these refusals come before anything is
    // created on the disk.
    EXPECT_THROW(m_manager->moveFolder(mirror("a.bin").get(), disk("x/").get(), true), CInvalidArgError);
    EXPECT_EQ(0, m_folder.countFiles(L"disk"));
}

TEST_F(CopyAcrossTest, MovesDeleteTheSourceOnlyAfterACompleteCopy) {
    writeMirror("a.txt", "across");
    EXPECT_TRUE(m_manager->moveFile(mirror("a.txt").get(), disk("a.txt").get(), false));
    EXPECT_EQ("across", diskBytes("a.txt"));
    EXPECT_FALSE(mirrorHas("a.txt"));
    // The way back runs with the roles changed, so the deletion of the source is checked in both
    // file systems.
    EXPECT_TRUE(m_manager->moveFile(disk("a.txt").get(), mirror("b.txt").get(), false));
    EXPECT_EQ("across", mirrorBytes("b.txt"));
    EXPECT_FALSE(diskHas("a.txt"));
}

TEST_F(CopyAcrossTest, FolderTreesMoveAcrossAndNeverIntoThemselves) {
    CreateDirectoryW(m_folder.pathOf(L"mirror\\tree").c_str(), nullptr);
    CreateDirectoryW(m_folder.pathOf(L"mirror\\tree\\sub").c_str(), nullptr);
    writeMirror("tree\\a.txt", "a");
    writeMirror("tree\\sub\\b.txt", "b");

    // A copy into its own subfolder would meet its own output while walking the source. It has to
    // be refused before the destination is created, which the check for "inner" confirms.
    EXPECT_THROW(m_manager->copyFolderTree(mirror("tree/").get(), mirror("tree/sub/inner/").get(), false),
                 CInvalidArgError);
    // Replacing removes the old destination. Here that is the source itself, and in the next call
    // the folder that holds the source, so either move would destroy what it is to move.
    EXPECT_THROW(m_manager->moveFolder(mirror("tree/").get(), mirror("tree/").get(), true), CInvalidArgError);
    EXPECT_THROW(m_manager->moveFolder(mirror("tree/sub/").get(), mirror("tree/").get(), true), CInvalidArgError);
    EXPECT_FALSE(mirrorHas("tree\\sub\\inner"));
    EXPECT_EQ("b", mirrorBytes("tree\\sub\\b.txt"));

    EXPECT_TRUE(m_manager->moveFolder(mirror("tree/").get(), disk("moved/").get(), false));
    EXPECT_EQ("a", diskBytes("moved\\a.txt"));
    EXPECT_EQ("b", diskBytes("moved\\sub\\b.txt"));
    EXPECT_FALSE(mirrorHas("tree"));

    CreateDirectoryW(m_folder.pathOf(L"mirror\\again").c_str(), nullptr);
    writeMirror("again\\c.txt", "c");
    try {
        // Without replace an existing folder raises and keeps its content.
        m_manager->moveFolder(mirror("again/").get(), disk("moved/").get(), false);
        FAIL() << "no error";
    } catch (const CFileError& error) {
        EXPECT_NE(std::string::npos, textOf(error.getDescription()).find("The folder already exists."));
    }
    EXPECT_TRUE(diskHas("moved\\a.txt"));
    // Replacing swaps the whole folder and does not merge: c.txt arrives and the a.txt of the
    // earlier move is gone.
    EXPECT_TRUE(m_manager->moveFolder(mirror("again/").get(), disk("moved/").get(), true));
    EXPECT_EQ("c", diskBytes("moved\\c.txt"));
    EXPECT_FALSE(diskHas("moved\\a.txt"));
}

TEST_F(CopyAcrossTest, FolderCopiesLeaveLinkedFoldersOut) {
    test::TempFolder outside;
    outside.write(L"elsewhere.txt", "e");
    CreateDirectoryW(m_folder.pathOf(L"disk\\tree").c_str(), nullptr);
    writeDisk("tree\\a.txt", "a");
    if (!test::makeFolderLink(m_folder.pathOf(L"disk\\tree\\link"), outside.path()))
        GTEST_SKIP() << "no folder links here";
    m_manager->copyFolderTree(disk("tree/").get(), mirror("copy/").get(), false);
    // The link is removed while its target still exists, so the fixture's folder no longer holds a
    // way into the other one when it is cleaned up.
    test::removeFolderLink(m_folder.pathOf(L"disk\\tree\\link"));
    EXPECT_EQ("a", mirrorBytes("copy\\a.txt"));
    EXPECT_FALSE(mirrorHas("copy\\link"));
    // The linked folder keeps its one file, so the copy did not reach through the link and change
    // it.
    EXPECT_EQ(1, outside.countFiles());
}

// A tree of long names below disk\ and mirror\: Parentfoldername\Longfoldername\ with a.txt and
// sub\b.txt, and Parentfoldername\Ärger\ with c.txt.
class AliasedTreeTest : public CopyAcrossTest {
protected:
    // Under a Unix locale that cannot store "\u00C4rger" the test runs again in a child that can; true
    // then, and the test body ends.
    bool runsInAChild() const { return test::rerunsCurrentTestWhereNamesAreStored(m_folder.path()); }
    void SetUp() override {
        // The base class makes the two folders and the manager, and it has to do so first because
        // the tree is built below them.
        CopyAcrossTest::SetUp();
        for (const wchar_t* side : {L"disk", L"mirror"}) {
            const std::wstring root = std::wstring(side) + L"\\Parentfoldername";
            // CreateDirectoryW makes one level at a time, so parents stand before their children;
            // the empty first entry makes Parentfoldername itself.
            for (const wchar_t* folder : {L"", L"\\Longfoldername", L"\\Longfoldername\\sub", L"\\\u00C4rger"})
                CreateDirectoryW(m_folder.pathOf(root + folder).c_str(), nullptr);
            m_folder.write(root + L"\\Longfoldername\\a.txt", "a");
            m_folder.write(root + L"\\Longfoldername\\sub\\b.txt", "b");
            m_folder.write(root + L"\\\u00C4rger\\c.txt", "c");
        }
    }
    P<IURI> on(const std::wstring& side, const std::wstring& path) const {
        // The path is URI text and is not escaped here, so spellings such as "%6E" or "sub/../"
        // reach the manager as written. It starts inside Parentfoldername, so
        // "../PARENTFOLDERNAME/" names that same folder in other letters.
        const String text = String::fromUTF16((L"Parentfoldername/" + path).c_str());
        if (side == L"mirror")
            return New<CURI>(String("mirror:/") + text);
        return New<CURI>(m_folder.uriOf(L"disk")->toString() + "/" + text);
    }
    // Every file of the tree on that side as it was made, and nothing new beside it.
    void expectUntouched(const std::wstring& side) const {
        const std::wstring root = side + L"\\Parentfoldername";
        EXPECT_EQ("a", m_folder.read(root + L"\\Longfoldername\\a.txt"));
        EXPECT_EQ("b", m_folder.read(root + L"\\Longfoldername\\sub\\b.txt"));
        EXPECT_EQ("c", m_folder.read(root + L"\\\u00C4rger\\c.txt"));
        EXPECT_EQ(2, m_folder.countFiles(root));
        EXPECT_EQ(2, m_folder.countFiles(root + L"\\Longfoldername"));
        EXPECT_EQ(1, m_folder.countFiles(root + L"\\Longfoldername\\sub"));
        EXPECT_EQ(1, m_folder.countFiles(side));
    }
};

TEST_F(AliasedTreeTest, ATreeIsNeverReplacedByItselfOrAFolderAboveIt) {
    if (runsInAChild())
        return;
    // An 8.3 name may not exist on a volume, in which case the text is empty and the cases built
    // from it are left out below.
    const std::wstring shortTree = test::shortNameOf(m_folder.pathOf(L"disk\\Parentfoldername\\Longfoldername"));
    const std::wstring shortParent = test::shortNameOf(m_folder.pathOf(L"disk\\Parentfoldername"));
    struct Case {
        const wchar_t* source;
        std::wstring destination;
    };
    // Each destination is another way to write the source folder or the folder above it: other
    // case, also outside ASCII, a dot segment that leads back, and the escape %6E for the letter
    // n. Comparing the two URIs as text would take them for different folders.
    std::vector<Case> cases = {
        {L"Longfoldername/", L"LONGFOLDERNAME/"},
        {L"\u00C4rger/", L"\u00E4rger/"},
        {L"\u00C4rger/", L"\u00C4RGER/"},
        {L"Longfoldername/", L"Longfoldername/sub/../"},
        {L"Longfoldername/", L"Longfolder%6Eame/"},
        {L"Longfoldername/", L"../PARENTFOLDERNAME/"},
        {L"Longfoldername/sub/", L"LONGFOLDERNAME/"},
    };
    if (!shortTree.empty())
        cases.push_back({L"Longfoldername/", shortTree + L"/"});
    if (!shortParent.empty())
        cases.push_back({L"Longfoldername/", L"../" + shortParent + L"/"});
    for (const wchar_t* side : {L"disk", L"mirror"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(textOf(on(side, c.source)->toString()) + " onto " +
                         textOf(on(side, c.destination)->toString()));
            // The flag true is the dangerous one, since replacing would delete the destination,
            // which is or holds the source. The kind of error is left open; what counts is that
            // one is raised and the tree is as before.
            EXPECT_ANY_THROW(m_manager->copyFolderTree(on(side, c.source).get(), on(side, c.destination).get(), true));
            expectUntouched(side);
            EXPECT_ANY_THROW(m_manager->moveFolder(on(side, c.source).get(), on(side, c.destination).get(), true));
            expectUntouched(side);
        }
    }
}

TEST_F(AliasedTreeTest, ATreeIsNeverCopiedIntoItselfUnderAnotherSpelling) {
    if (runsInAChild())
        return;
    const std::wstring shortTree = test::shortNameOf(m_folder.pathOf(L"disk\\Parentfoldername\\Longfoldername"));
    // The last folder, inner, does not exist yet, so nothing on disk can be compared with it. The
    // copy has to recognise that a folder above the destination is the source, written as other
    // case, as %6E or through "sub/..", which leaves Longfoldername/inner.
    std::vector<std::wstring> inside = {L"LONGFOLDERNAME/sub/inner/", L"Longfolder%6Eame/inner/",
                                        L"Longfoldername/sub/../inner/"};
    if (!shortTree.empty())
        inside.push_back(shortTree + L"/sub/inner/");
    for (const wchar_t* side : {L"disk", L"mirror"}) {
        for (const std::wstring& destination : inside) {
            SCOPED_TRACE(textOf(on(side, destination)->toString()));
            // The refusal must not depend on replace: with false there is no existing folder in
            // the way that would stop the copy by itself.
            for (const bool replace : {false, true}) {
                EXPECT_ANY_THROW(m_manager->copyFolderTree(on(side, L"Longfoldername/").get(),
                                                           on(side, destination).get(), replace));
                expectUntouched(side);
                EXPECT_ANY_THROW(
                    m_manager->moveFolder(on(side, L"Longfoldername/").get(), on(side, destination).get(), replace));
                expectUntouched(side);
            }
        }
    }
}

TEST_F(AliasedTreeTest, AFileMovedOntoItselfStaysAndTheMoveSucceeds) {
    if (runsInAChild())
        return;
    // This is the short name of the folder and not of the file; the plain "/a.txt" is put behind
    // it below.
    const std::wstring shortFile = test::shortNameOf(m_folder.pathOf(L"disk\\Parentfoldername\\Longfoldername"));
    // %61 is the letter a, so the last of these reads as Longfoldername/a.txt. The 8.3 spelling,
    // when there is one, is added at the end, and the loop finds it there through back().
    std::vector<std::wstring> spellings = {L"Longfoldername/a.txt", L"LONGFOLDERNAME/A.TXT",
                                           L"Longfoldername/sub/../a.txt", L"Longfoldername/%61.txt"};
    if (!shortFile.empty())
        spellings.push_back(shortFile + L"/a.txt");
    for (const wchar_t* side : {L"disk", L"mirror"}) {
        for (const std::wstring& destination : spellings) {
            SCOPED_TRACE(textOf(on(side, destination)->toString()));
            // With overwrite false the destination exists, but it is the source itself, so this
            // does not count as a conflict. A copy followed by deleting the source would lose the
            // only file.
            for (const bool overwrite : {true, false}) {
                const P<IURI> source = on(side, L"Longfoldername/a.txt");
                // A file system without identities cannot tell an 8.3 name of the disk behind it from
                // another entry: it refuses, which loses nothing either.
                if (side == std::wstring(L"mirror") && destination == spellings.back() && !shortFile.empty())
                    EXPECT_THROW(m_manager->moveFile(source.get(), on(side, destination).get(), overwrite),
                                 CInvalidArgError);
                else
                    EXPECT_TRUE(m_manager->moveFile(source.get(), on(side, destination).get(), overwrite));
                expectUntouched(side);
            }
        }
    }
}

// The bytes of the file at the path read literally, trailing dots and all.
std::string readLiteral(const std::wstring& path) {
    std::string bytes;
    // The prefix "\\?\" keeps Windows from tidying the name; without it a trailing dot is cut off
    // and another entry is read. If readFile fills in nothing, the result is an empty text.
    test::readFile(L"\\\\?\\" + path, bytes);
    return bytes;
}

TEST_F(AliasedTreeTest, ANameWithATrailingDotNeverReachesTheEntryWithoutIt) {
    if (runsInAChild())
        return;
    // "Longfoldername." is an entry of its own, never another spelling of "Longfoldername": the copy
    // is refused or makes that entry, and the source stays whole either way.
    for (const wchar_t* side : {L"disk", L"mirror"}) {
        for (const bool move : {false, true}) {
            SCOPED_TRACE(textOf(String(side)) + (move ? " move" : " copy"));
            try {
                if (move)
                    m_manager->moveFolder(on(side, L"\u00C4rger/").get(), on(side, L"\u00C4rger./").get(), true);
                else
                    m_manager->copyFolderTree(on(side, L"Longfoldername/").get(), on(side, L"Longfoldername./").get(),
                                              true);
            } catch (const CError&) {
            }
            const std::wstring root = std::wstring(side) + L"\\Parentfoldername";
            EXPECT_EQ("a", m_folder.read(root + L"\\Longfoldername\\a.txt"));
            EXPECT_EQ("b", m_folder.read(root + L"\\Longfoldername\\sub\\b.txt"));
            // A copy has nothing more to show, since its source was checked above. For a move the
            // source may rightly be gone, so the new place has to be looked at as well.
            if (!move)
                continue;
            // The moved tree is whole in one place; "\\\\?\\" reads the name with its dot as it is.
            const std::wstring moved = std::wstring(side) == L"mirror"
                                           ? bytesOf(test::CMirrorMapping::diskNameOf("\xC3\x84rger."))
                                           : std::wstring(L"\u00C4rger.");
            // This holds "c" when the move was refused. Otherwise the file has to be found under
            // the dotted name, which on the mirror side is stored under the disk name that
            // CMirrorMapping gives it.
            const std::string kept = m_folder.read(root + L"\\\u00C4rger\\c.txt");
            EXPECT_TRUE(kept == "c" || readLiteral(m_folder.pathOf(root + L"\\" + moved + L"\\c.txt")) == "c") << kept;
        }
    }
}

TEST_F(AliasedTreeTest, AReadOnlyFileIsNeverReplacedByACopy) {
    if (runsInAChild())
        return;
    m_folder.write(L"disk\\locked.txt", "old");
    SetFileAttributesW(m_folder.pathOf(L"disk\\locked.txt").c_str(), FILE_ATTRIBUTE_READONLY);
    // Permission to overwrite does not extend to the read-only attribute: copy and move both
    // raise, and the move also has to leave its source in place.
    EXPECT_THROW(
        m_manager->copyFile(on(L"mirror", L"Longfoldername/a.txt").get(), disk("locked.txt").get(), true, nullptr),
        CFileError);
    EXPECT_THROW(m_manager->moveFile(on(L"mirror", L"Longfoldername/a.txt").get(), disk("locked.txt").get(), true),
                 CFileError);
    EXPECT_EQ("old", diskBytes("locked.txt"));
    expectUntouched(L"mirror");
    // The two entries are Parentfoldername and locked.txt, so neither refused operation left a
    // temporary beside the file.
    EXPECT_EQ(2, m_folder.countFiles(L"disk"));
    // Windows does not delete a file that is read-only, so the attribute has to go before the
    // temporary folder is cleaned up.
    SetFileAttributesW(m_folder.pathOf(L"disk\\locked.txt").c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(AliasedTreeTest, AFileNeverReplacesAFolderNorAFolderAFile) {
    if (runsInAChild())
        return;
    for (const wchar_t* side : {L"disk", L"mirror"}) {
        SCOPED_TRACE(textOf(String(side)));
        EXPECT_ANY_THROW(m_manager->copyFile(on(side, L"Longfoldername/a.txt").get(),
                                             on(side, L"Longfoldername/sub").get(), true, nullptr));
        expectUntouched(side);
        try {
            // Returning false and raising are both accepted as a refusal; only a move that reports
            // success fails the test. The copy before it has no result to return and has to raise.
            EXPECT_FALSE(m_manager->moveFile(on(side, L"Longfoldername/a.txt").get(),
                                             on(side, L"Longfoldername/sub").get(), true, nullptr));
        } catch (const CError&) {
        }
        expectUntouched(side);
        // The final slash makes the URI name a folder, while the entry on disk is the file a.txt.
        // The check has to look at what exists and not only at the form of the URI.
        EXPECT_ANY_THROW(m_manager->copyFolderTree(on(side, L"Longfoldername/sub/").get(),
                                                   on(side, L"Longfoldername/a.txt/").get(), true));
        expectUntouched(side);
        EXPECT_ANY_THROW(m_manager->moveFolder(on(side, L"Longfoldername/sub/").get(),
                                               on(side, L"Longfoldername/a.txt/").get(), true));
        expectUntouched(side);
    }
}

// The names and contents of every file below the folder, each file's content read by its path
// relative to the folder.
void listFiles(const std::wstring& folder, const std::wstring& prefix, std::vector<std::string>& contents,
               int& entries) {
    WIN32_FIND_DATAW found;
    const win32::CScopedFindHandle search(FindFirstFileW((folder + L"\\*").c_str(), &found));
    if (!search)
        return;
    do {
        const std::wstring name = found.cFileName;
        // These two entries stand for the folder itself and its parent; following them would make
        // the recursion endless.
        if (name == L"." || name == L"..")
            continue;
        // Folders count as well as files, so the total shows an extra empty folder that the list
        // of contents could not show.
        ++entries;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            listFiles(folder + L"\\" + name, prefix + name + L"\\", contents, entries);
            continue;
        }
        std::string bytes;
        // The path is given without "\\?\", as an ordinary program would open it. A copy stored
        // under the literal name "report." would then be opened as "report" and give that file's
        // bytes, so the list of contents would show one text twice and miss another.
        test::readFile(folder + L"\\" + name, bytes);
        contents.push_back(bytes);
    } while (FindNextFileW(search.get(), &found));
}

TEST_F(CopyAcrossTest, ForeignNamesAreCleanedAndEachLandsAsItsOwnFile) {
    // Each file holds its own mirror name, so the copies tell where every one went.
    const std::vector<std::string> names = {"nul.txt", "report.", "report", "a:b", "a_b", "x?", "x_", "LPT1"};
    CreateDirectoryW(m_folder.pathOf(L"mirror\\tree").c_str(), nullptr);
    // The folder gets a device name too, so cleaning has to work for folders and the files below
    // them still have to arrive.
    const std::string device = test::CMirrorMapping::diskNameOf("CON");
    CreateDirectoryW(m_folder.pathOf(L"mirror\\tree\\" + bytesOf(device)).c_str(), nullptr);
    for (const std::string& name : names)
        writeMirror(("tree\\" + test::CMirrorMapping::diskNameOf(name)).c_str(), name);
    writeMirror(("tree\\" + device + "\\inner.txt").c_str(), "inner");

    EXPECT_TRUE(m_manager->moveFolder(mirror("tree/").get(), disk("moved/").get(), false));
    std::vector<std::string> contents;
    int entries = 0;
    listFiles(m_folder.pathOf(L"disk\\moved"), L"", contents, entries);
    std::vector<std::string> expected = names;
    expected.push_back("inner");
    std::sort(expected.begin(), expected.end());
    // Both lists are sorted, because neither the order of the listing nor the cleaned names are
    // part of what is checked; the content of a file tells which name it came from.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(expected, contents);
    // The 2 are the folder for CON and the inner.txt in it, which makes 10 entries with the 8
    // names.
    EXPECT_EQ(static_cast<int>(names.size()) + 2, entries);
    // The name that needs no cleaning has to keep its file; "report." must give way to it and not
    // take its place.
    EXPECT_EQ("report", diskBytes("moved\\report"));
    EXPECT_FALSE(mirrorHas("tree"));
    EXPECT_EQ(1, m_folder.countFiles(L"disk"));
}

TEST_F(CopyAcrossTest, AFailedTreeCopyKeepsTheSourceAndTheOldDestination) {
    CreateDirectoryW(m_folder.pathOf(L"mirror\\tree").c_str(), nullptr);
    writeMirror("tree\\a.txt", "new a");
    writeMirror("tree\\z.txt", "new z");
    CreateDirectoryW(m_folder.pathOf(L"disk\\old").c_str(), nullptr);
    writeDisk("old\\kept.txt", "old");
    // No one can read z.txt while this handle is open: the copy stops there.
    win32::CScopedHandle locked(CreateFileW(m_folder.pathOf(L"mirror\\tree\\z.txt").c_str(), GENERIC_READ, 0, nullptr,
                                            OPEN_EXISTING, 0, nullptr));
    // Share mode 0 refuses any other open for reading. Without the handle the moves below would
    // succeed and the test would prove nothing.
    ASSERT_TRUE(locked);
    // One round replaces an existing folder and the other creates a new one. Both have to end with
    // the source whole, the old folder as it was, no folder "new", and one entry in disk\, so the
    // part already copied is cleaned away in either case.
    for (const bool replace : {true, false}) {
        const char* destination = replace ? "old/" : "new/";
        EXPECT_THROW(m_manager->moveFolder(mirror("tree/").get(), disk(destination).get(), replace), CFileError);
        EXPECT_EQ("new a", mirrorBytes("tree\\a.txt"));
        EXPECT_EQ("old", diskBytes("old\\kept.txt"));
        EXPECT_EQ(1, m_folder.countFiles(L"disk\\old"));
        EXPECT_FALSE(diskHas("new"));
        EXPECT_EQ(1, m_folder.countFiles(L"disk"));
    }
    // The same move has to succeed once the handle is closed, which shows that the lock was the
    // reason for the failure and that the failed attempts left nothing in the way.
    locked.reset();
    EXPECT_TRUE(m_manager->moveFolder(mirror("tree/").get(), disk("old/").get(), true));
    EXPECT_EQ("new z", diskBytes("old\\z.txt"));
    EXPECT_FALSE(diskHas("old\\kept.txt"));
    EXPECT_EQ(1, m_folder.countFiles(L"disk"));
}

TEST(CopyStreamTest, AnInputThatGivesNothingBeforeItsEndIsAnError) {
    const P<CStallingInStream> in = New<CStallingInStream>();
    test::TempFolder folder;
    const P<IOutStream> out = createOutStream(folder.uriOf(L"out.bin").get(), 0, 2, false);
    try {
        copyStream(in.get(), out.get(), nullptr, 0);
        FAIL() << "no error";
    } catch (const CStreamError& error) {
        // "spun" would mean that the stream gave up after 1000 reads and copyStream was still
        // asking. The error has to come from copyStream instead.
        EXPECT_NE("spun", textOf(error.getDescription()));
    }
    // One read is enough: zero bytes before the end of the stream count as an error at once and
    // not as a reason to try again.
    EXPECT_EQ(1, in->reads);
    out->close();
}

// The kill-during-move test: a child process moves one file between the two file systems and is
// killed at a random moment of it. Whatever the moment, the source or the destination holds the
// whole file afterwards.
const wchar_t kKillFolderVariable[] = L"KAVU_KILLED_MOVE_FOLDER";
const wchar_t kKillDelayVariable[] = L"KAVU_KILLED_MOVE_DELAY_US";
const wchar_t kKillDirectionVariable[] = L"KAVU_KILLED_MOVE_TO_MIRROR";
// This is 3145851 bytes, 48 blocks of 65536 and a rest of 123, so a kill can fall between blocks
// and the last block is a short one.
const size_t kKilledMoveSize = 3 * 1024 * 1024 + 123;

// The bytes follow from their index alone, so the parent can make the expected content by itself.
// A file that was cut short, or that has a long run of zeros where data was not yet written, does
// not compare equal.
std::string killedMoveBytes() {
    std::string bytes(kKilledMoveSize, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>((i * 131) >> 3);
    return bytes;
}

TEST(KilledMoveChild, MoveUntilKilled) {
    const std::wstring folder = test::environmentValue(kKillFolderVariable);
    // In a normal run of the program the variable is not set, so this test skips itself and does
    // its work only when the parent starts it.
    if (folder.empty())
        GTEST_SKIP() << "runs only as the child of the kill-during-move test";
    const int delayUs = _wtoi(test::environmentValue(kKillDelayVariable).c_str());
    const bool toMirror = test::environmentValue(kKillDirectionVariable) == L"1";
    const P<IURI> folderURI = getGlobal<IPathes>()->fromWindowsPath(String::fromUTF16(folder.c_str()));
    // The child is a new process with empty globals, so it builds the same arrangement of mirror,
    // factory and manager that the fixture builds. It does not undo the registration, because the
    // process ends within this test.
    const P<test::CMirrorFileSystem> mirror = New<test::CMirrorFileSystem>(folderURI->toString() + "/mirror/");
    getGlobal<IStreamManager>()->registerFactory(mirror->createStreamFactory());
    const P<CFileSystemManager> manager = New<CFileSystemManager>();
    manager->addFileSystem(New<win32::CFileSystem>().get());
    manager->addFileSystem(mirror.get());
    // These names have to agree with the paths the parent writes and reads, disk\moved.bin and
    // mirror\moved.bin.
    const P<IURI> onDisk = New<CURI>(folderURI->toString() + "/disk/moved.bin");
    const P<IURI> onMirror = New<CURI>(String("mirror:/moved.bin"));

    // The time starts after the setup, so the delay falls into the move and is not used up by
    // starting the program.
    test::killThisProcessAfter(delayUs);
    if (toMirror)
        manager->moveFile(onDisk.get(), onMirror.get(), true);
    else
        manager->moveFile(onMirror.get(), onDisk.get(), true);
    // The process ends here with code 0 and without going back through GoogleTest, so the parent
    // can tell a move that ran to its end from a kill, which it knows by code 9.
    TerminateProcess(GetCurrentProcess(), 0);
}

TEST(KilledMoveTest, SourceOrDestinationIsAlwaysWhole) {
    const std::string bytes = killedMoveBytes();
    // The process id as seed gives other delays on another run, so repeated runs try different
    // moments.
    srand(GetCurrentProcessId());
    int killedEarly = 0;
    int finished = 0;
    for (int round = 0; round < 30; ++round) {
        test::TempFolder folder;
        CreateDirectoryW(folder.pathOf(L"disk").c_str(), nullptr);
        CreateDirectoryW(folder.pathOf(L"mirror").c_str(), nullptr);
        // Even rounds move from disk to mirror and odd ones back, 15 of each. The flag travels to
        // the child as "1" or "0", so that both sides pick the same direction.
        const bool toMirror = round % 2 == 0;
        const std::wstring source = folder.pathOf(toMirror ? L"disk\\moved.bin" : L"mirror\\moved.bin");
        const std::wstring destination = folder.pathOf(toMirror ? L"mirror\\moved.bin" : L"disk\\moved.bin");
        ASSERT_TRUE(test::writeFile(source, bytes));
        // From at once to past the end of a move, which takes some milliseconds here.
        const int delayUs = (rand() * 32768 + rand()) % 60000;
        const test::ChildResult child = test::runThisProgram(L"KilledMoveChild.MoveUntilKilled",
                                                             {{kKillFolderVariable, folder.path()},
                                                              {kKillDelayVariable, std::to_wstring(delayUs)},
                                                              {kKillDirectionVariable, toMirror ? L"1" : L"0"}});
        ASSERT_TRUE(child.started);
        // The conditional chooses which counter is raised: code 9 means killed, and every other
        // code counts as finished.
        ++(child.exitCode == 9 ? killedEarly : finished);
        // folder.read wants a path relative to the folder, so the folder's own path and the
        // backslash behind it are cut off.
        const std::string atSource = folder.read(source.substr(folder.path().size() + 1));
        const std::string atDestination = folder.read(destination.substr(folder.path().size() + 1));
        // Both files may be whole, when the kill falls between the end of the copy and the
        // deletion of the source. Only the case where neither is whole means lost data.
        EXPECT_TRUE(atSource == bytes || atDestination == bytes)
            << "round " << round << " after " << delayUs << " us: source " << atSource.size() << " bytes, destination "
            << atDestination.size() << " bytes";
    }
    // Both kinds of ending happened, or the test says nothing about the moments in between.
    RecordProperty("killed", killedEarly);
    RecordProperty("finished", finished);
    EXPECT_GT(killedEarly, 0);
}

// The kill tests of the manager's roads that write a file or a tree: a child runs one road and is
// killed at a random moment of it. Whatever the moment, the destination holds the old or the new
// content whole, and the next operation in that folder leaves no temporary.
enum KilledRoad { kCopyToNewDiskFile, kCopyOverDiskFile, kCopyOverMirrorFile, kMoveTreeOverDiskTree, kRoadCount };

const wchar_t kRoadVariable[] = L"KAVU_KILLED_ROAD";
// This is 2097229 bytes, 32 blocks of 65536 and a rest of 77.
const size_t kKilledCopySize = 2 * 1024 * 1024 + 77;

// Two seeds give texts of the same length that differ at every index: 'N' and 'O' are one apart,
// and so is each pair of bytes. A file made partly of old and partly of new bytes therefore equals
// neither.
std::string filledBytes(char seed) {
    std::string bytes(kKilledCopySize, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(seed + ((i * 131) >> 3));
    return bytes;
}

// The road's source and destination below disk\ and mirror\ of the folder.
struct RoadPaths {
    const wchar_t* source;
    const wchar_t* destination;
    // This is the folder where a temporary may be left, and so the one into which the next
    // operation has to copy.
    const wchar_t* destinationFolder;
};

RoadPaths pathsOf(int road) {
    switch (road) {
    case kCopyToNewDiskFile: return {L"mirror\\new.bin", L"disk\\new.bin", L"disk"};
    case kCopyOverDiskFile: return {L"mirror\\new.bin", L"disk\\old.bin", L"disk"};
    case kCopyOverMirrorFile: return {L"disk\\new.bin", L"mirror\\old.bin", L"mirror"};
    // The default stands for the tree road, whose paths are folders; callers therefore have to ask
    // roadURI for a folder URI.
    default: return {L"mirror\\tree", L"disk\\tree", L"disk"};
    }
}

P<IURI> roadURI(const P<IURI>& folderURI, const wchar_t* path, bool folder) {
    std::wstring text(path);
    // The path has to begin with "mirror\" or "disk\", since the cut below is 7 or 5 characters
    // without a further check. "mirror\old.bin" gives mirror:/old.bin, and "disk\tree" as a folder
    // gives the folder's URI with /disk/tree/ behind it.
    const bool onMirror = text.compare(0, 7, L"mirror\\") == 0;
    std::wstring rest = text.substr(onMirror ? 7 : 5);
    for (wchar_t& c : rest)
        if (c == L'\\')
            c = L'/';
    const String tail = String::fromUTF16((rest + (folder ? L"/" : L"")).c_str());
    return New<CURI>(onMirror ? String("mirror:/") + tail : folderURI->toString() + "/disk/" + tail);
}

TEST(KilledRoadChild, RunUntilKilled) {
    const std::wstring folder = test::environmentValue(kKillFolderVariable);
    // Both variables are needed, because the child of the move test is given the folder too, but
    // no road.
    if (folder.empty() || test::environmentValue(kRoadVariable).empty())
        GTEST_SKIP() << "runs only as the child of a kill test";
    const int road = _wtoi(test::environmentValue(kRoadVariable).c_str());
    const int delayUs = _wtoi(test::environmentValue(kKillDelayVariable).c_str());
    const P<IURI> folderURI = getGlobal<IPathes>()->fromWindowsPath(String::fromUTF16(folder.c_str()));
    const P<test::CMirrorFileSystem> mirror = New<test::CMirrorFileSystem>(folderURI->toString() + "/mirror/");
    getGlobal<IStreamManager>()->registerFactory(mirror->createStreamFactory());
    const P<CFileSystemManager> manager = New<CFileSystemManager>();
    manager->addFileSystem(New<win32::CFileSystem>().get());
    manager->addFileSystem(mirror.get());
    const RoadPaths paths = pathsOf(road);
    const bool tree = road == kMoveTreeOverDiskTree;
    const P<IURI> source = roadURI(folderURI, paths.source, tree);
    const P<IURI> destination = roadURI(folderURI, paths.destination, tree);

    // As in the other child, the clock starts only when everything is ready, so the delay is spent
    // in the road itself.
    test::killThisProcessAfter(delayUs);
    if (tree)
        manager->moveFolder(source.get(), destination.get(), true);
    else
        manager->copyFile(source.get(), destination.get(), true, nullptr);
    TerminateProcess(GetCurrentProcess(), 0);
}

// A temporary of the generator in the subfolder that holds the bytes whole.
bool wholeTemporaryIn(const test::TempFolder& folder, const std::wstring& subfolder, const std::string& bytes) {
    WIN32_FIND_DATAW found;
    // The pattern is the start of the names that temporaries get. One that holds all the bytes is
    // enough, and once it is found the others are no longer read.
    const win32::CScopedFindHandle search(FindFirstFileW(folder.pathOf(subfolder + L"\\~kavu*").c_str(), &found));
    bool whole = false;
    if (!search)
        return false;
    do
        whole = whole || folder.read(subfolder + L"\\" + found.cFileName) == bytes;
    while (FindNextFileW(search.get(), &found));
    return whole;
}

TEST(KilledRoadTest, EveryRoadLeavesTheOldOrTheNewWholeAndNoTemporary) {
    const std::string fresh = filledBytes('N');
    const std::string old = filledBytes('O');
    srand(GetCurrentProcessId());
    int killed = 0;
    // Counts the kills that hit the moment when the destination is neither old nor new and a whole
    // copy beside it saves the content. It is recorded for information and not required, since
    // hitting that moment is a matter of chance.
    int foreignWindows = 0;
    // Four roads with 24 rounds each make 96 rounds, and the remainder picks the road, so they
    // take turns.
    for (int round = 0; round < 24 * kRoadCount; ++round) {
        const int road = round % kRoadCount;
        test::TempFolder folder;
        CreateDirectoryW(folder.pathOf(L"disk").c_str(), nullptr);
        CreateDirectoryW(folder.pathOf(L"mirror").c_str(), nullptr);
        const RoadPaths paths = pathsOf(road);
        const bool tree = road == kMoveTreeOverDiskTree;
        if (tree) {
            CreateDirectoryW(folder.pathOf(paths.source).c_str(), nullptr);
            CreateDirectoryW(folder.pathOf(paths.destination).c_str(), nullptr);
            // Two files in each tree make a half-done replacement visible: one new and one old
            // file would each be whole, but not the tree.
            for (const wchar_t* name : {L"\\a.bin", L"\\b.bin"}) {
                folder.write(paths.source + std::wstring(name), fresh);
                folder.write(paths.destination + std::wstring(name), old);
            }
        } else {
            folder.write(paths.source, fresh);
            if (road != kCopyToNewDiskFile)
                folder.write(paths.destination, old);
        }
        // Windows' rand gives 15 bits, up to 32767. Two draws make a number of 30 bits, at most
        // 1073741823, which still fits an int, and the remainder then spreads evenly over 0 to
        // 14999 microseconds.
        const int delayUs = (rand() * 32768 + rand()) % 15000;
        const test::ChildResult child =
            test::runThisProgram(L"KilledRoadChild.RunUntilKilled", {{kKillFolderVariable, folder.path()},
                                                                     {kKillDelayVariable, std::to_wstring(delayUs)},
                                                                     {kRoadVariable, std::to_wstring(road)}});
        ASSERT_TRUE(child.started);
        killed += child.exitCode == 9 ? 1 : 0;
        SCOPED_TRACE("road " + std::to_string(road) + ", round " + std::to_string(round) + " after " +
                     std::to_string(delayUs) + " us");
        if (tree) {
            const std::string a = folder.read(paths.destination + std::wstring(L"\\a.bin"));
            const std::string b = folder.read(paths.destination + std::wstring(L"\\b.bin"));
            // Both files have to come from the same side. A folder that is missing or half filled
            // fails as well, since replacing a tree must not leave a moment without one.
            EXPECT_TRUE((a == old && b == old) || (a == fresh && b == fresh))
                << a.size() << " and " << b.size() << " bytes";
        } else {
            const std::string now = folder.read(paths.destination);
            // On this road no file existed before, so its absence is the old state. On the other
            // roads a missing destination is a loss, unless the mirror's whole temporary stands in
            // for it.
            const bool missingIsOld = road == kCopyToNewDiskFile && !folder.exists(paths.destination);
            // A file system that cannot rename gives up the old file only once the whole new copy
            // stands beside it; a kill while that copy is copied to the final name leaves it there.
            const bool wholeBeside = road == kCopyOverMirrorFile && wholeTemporaryIn(folder, L"mirror", fresh);
            EXPECT_TRUE(now == old || now == fresh || missingIsOld || wholeBeside) << now.size() << " bytes";
            foreignWindows += wholeBeside && now != old && now != fresh ? 1 : 0;
        }
        // The next operation in that folder sweeps what the killed child left.
        const P<CFileSystemManager> manager = New<CFileSystemManager>();
        // A second manager in the parent does what a user's next operation would do. The checks
        // above have to come first, since the sweep may remove a whole temporary that they accept
        // as the surviving copy.
        const P<test::CMirrorFileSystem> mirror =
            New<test::CMirrorFileSystem>(folder.uriOf(L"mirror")->toString() + "/");
        const P<IStreamFactory> factory = mirror->createStreamFactory();
        getGlobal<IStreamManager>()->registerFactory(factory);
        manager->addFileSystem(New<win32::CFileSystem>().get());
        manager->addFileSystem(mirror.get());
        const bool intoMirror = std::wstring(paths.destinationFolder) == L"mirror";
        folder.write(intoMirror ? L"disk\\next.txt" : L"mirror\\next.txt", "next");
        const P<IURI> folderURI = getGlobal<IPathes>()->fromWindowsPath(String::fromUTF16(folder.path().c_str()));
        // The small file goes from the other side into the folder where the child was working,
        // because the sweep belongs to the folder that is written to. The name after.txt is new
        // there, so overwrite can stay false.
        manager->copyFile(roadURI(folderURI, intoMirror ? L"disk\\next.txt" : L"mirror\\next.txt", false).get(),
                          roadURI(folderURI, intoMirror ? L"mirror\\after.txt" : L"disk\\after.txt", false).get(),
                          false, nullptr);
        // The next round makes a mirror over another folder and registers its own factory, so this
        // one has to leave the global stream manager first.
        getGlobal<IStreamManager>()->unregisterFactory(factory);
        EXPECT_EQ(0, test::countTemporaries(folder.pathOf(paths.destinationFolder)));
    }
    RecordProperty("killed", killed);
    RecordProperty("foreignWindows", foreignWindows);
    // If no child was killed in time, each round only saw a finished operation, and the checks
    // above would say nothing about an interruption.
    EXPECT_GT(killed, 0);
}

}  // namespace
}  // namespace kavu
