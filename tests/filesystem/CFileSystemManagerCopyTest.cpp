#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "core/errors/CFileError.h"
#include "core/errors/CInvalidArgError.h"
#include "core/errors/CStreamError.h"
#include "core/globals/CGlobalObjFactory.h"
#include "core/object/CObject.h"
#include "core/object/New.h"
#include "data/stream/IStreamManager.h"
#include "data/uri/CURI.h"
#include "data/uri/IPathes.h"
#include "filesystem/CFileSystemManager.h"
#include "filesystem/CopyStream.h"
#include "filesystem/win32/CFileSystem.h"
#include "tests/data/store/TempFiles.h"
#include "tests/filesystem/MirrorFileSystem.h"
#include "tests/filesystem/win32/FileSystemFixtures.h"
#include "tests/support/ChildProcess.h"

namespace kavu {
namespace {

std::string textOf(const String& text) {
    return text->isNull() ? std::string() : std::string(text.toUTF8().narrowChars());
}

class CRecordingProgress : public CObject, public virtual ICopyProgress {
public:
    explicit CRecordingProgress(int stopAt = 0) : m_stopAt(stopAt) {}
    bool onProgress(int64_t done, int64_t total) override {
        calls.emplace_back(done, total);
        return static_cast<int>(calls.size()) != m_stopAt;
    }
    bool onFileProgress(const String&, int64_t done, int64_t total) override { return onProgress(done, total); }
    std::vector<std::pair<int64_t, int64_t>> calls;

private:
    int m_stopAt;
};

// An input that is never at its end and never gives a byte.
class CStallingInStream : public CObject, public virtual IInStream {
public:
    void readFully(void*, int) override {}
    int read(void*, int) override { return ++reads > 1000 ? throw CStreamError(String("spun"), nullptr) : 0; }
    int readSome(void* buffer, int count) override { return read(buffer, count); }
    void skipFully(int) override {}
    int skip(int) override { return 0; }
    int skipSome(int) override { return 0; }
    bool isEndOfStream() override { return false; }
    int64_t getPosition() override { return 0; }
    int64_t getSize() override { return 10; }
    bool isClosed() override { return false; }
    void close() override {}
    P<IURI> getURI() override { return nullptr; }
    int reads = 0;
};

std::wstring bytesOf(const std::string& text) {
    return std::wstring(text.begin(), text.end());
}

// Two file systems over two folders of one fixture: the Windows one ("file" URIs below disk\) and
// the mirror one (mirror:/ over mirror\), both in a manager of the test's own.
class CopyAcrossTest : public ::testing::Test {
protected:
    void SetUp() override {
        CreateDirectoryW(m_folder.pathOf(L"disk").c_str(), nullptr);
        CreateDirectoryW(m_folder.pathOf(L"mirror").c_str(), nullptr);
        m_mirror = New<test::CMirrorFileSystem>(m_folder.uriOf(L"mirror")->toString() + "/");
        m_factory = m_mirror->createStreamFactory();
        getGlobal<IStreamManager>()->registerFactory(m_factory);
        m_manager->addFileSystem(New<win32::CFileSystem>().get());
        m_manager->addFileSystem(m_mirror.get());
    }
    void TearDown() override { getGlobal<IStreamManager>()->unregisterFactory(m_factory); }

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
    const std::vector<std::pair<int64_t, int64_t>> expected = {{65536, 150000}, {131072, 150000}, {150000, 150000}};
    EXPECT_EQ(expected, progress->calls);

    m_manager->copyFile(disk("a.bin").get(), mirror("back.bin").get(), false, nullptr);
    EXPECT_EQ(bytes, mirrorBytes("back.bin"));

    writeMirror("empty.bin", "");
    const P<CRecordingProgress> none = New<CRecordingProgress>();
    m_manager->copyFile(mirror("empty.bin").get(), disk("empty.bin").get(), false, none.get());
    EXPECT_TRUE(diskHas("empty.bin"));
    EXPECT_EQ("", diskBytes("empty.bin"));
    EXPECT_TRUE(none->calls.empty());
}

TEST_F(CopyAcrossTest, AStoppedOrRefusedCopyLeavesTheDestinationAsItWas) {
    writeMirror("a.bin", std::string(200000, 'n'));
    const P<CRecordingProgress> stopAtFirst = New<CRecordingProgress>(1);
    m_manager->copyFile(mirror("a.bin").get(), disk("new.bin").get(), false, stopAtFirst.get());
    EXPECT_FALSE(diskHas("new.bin"));
    EXPECT_FALSE(
        m_manager->moveFile(mirror("a.bin").get(), disk("new.bin").get(), false, New<CRecordingProgress>(1).get()));
    EXPECT_EQ(std::string(200000, 'n'), mirrorBytes("a.bin"));

    writeDisk("old.bin", "old bytes");
    EXPECT_THROW(m_manager->copyFile(mirror("a.bin").get(), disk("old.bin").get(), false, nullptr), CFileError);
    EXPECT_EQ("old bytes", diskBytes("old.bin"));
    m_manager->copyFile(mirror("a.bin").get(), disk("old.bin").get(), true, New<CRecordingProgress>(2).get());
    EXPECT_EQ("old bytes", diskBytes("old.bin"));
    // A stopped move onto an existing destination keeps both.
    EXPECT_FALSE(
        m_manager->moveFile(mirror("a.bin").get(), disk("old.bin").get(), true, New<CRecordingProgress>(2).get()));
    EXPECT_EQ("old bytes", diskBytes("old.bin"));
    EXPECT_TRUE(mirrorHas("a.bin"));
    EXPECT_THROW(m_manager->copyFile(mirror("missing.bin").get(), disk("old.bin").get(), true, nullptr), CFileError);
    EXPECT_EQ("old bytes", diskBytes("old.bin"));

    m_manager->copyFile(mirror("a.bin").get(), disk("old.bin").get(), true, nullptr);
    EXPECT_EQ(std::string(200000, 'n'), diskBytes("old.bin"));
    writeMirror("m.bin", "mirror old");
    m_manager->copyFile(disk("old.bin").get(), mirror("m.bin").get(), true, nullptr);
    EXPECT_EQ(std::string(200000, 'n'), mirrorBytes("m.bin"));
    // Only the files of the test: no temporary copy is left anywhere.
    EXPECT_EQ(1, m_folder.countFiles(L"disk"));
    EXPECT_EQ(2, m_folder.countFiles(L"mirror"));
}

TEST_F(CopyAcrossTest, FolderURIsAndEmptyURIsAreRefused) {
    writeMirror("a.bin", "a");
    const P<IURI> empty = New<CURI>(String(""));
    for (const auto& pair : {std::make_pair(mirror("a.bin"), disk("sub/")), std::make_pair(mirror("sub/"), disk("a")),
                             std::make_pair(empty, disk("a"))}) {
        EXPECT_THROW(m_manager->copyFile(pair.first.get(), pair.second.get(), true, nullptr), CInvalidArgError);
        EXPECT_THROW(m_manager->moveFile(pair.first.get(), pair.second.get(), true), CInvalidArgError);
    }
    EXPECT_THROW(m_manager->moveFolder(mirror("a.bin").get(), disk("x/").get(), true), CInvalidArgError);
    EXPECT_EQ(0, m_folder.countFiles(L"disk"));
}

TEST_F(CopyAcrossTest, MovesDeleteTheSourceOnlyAfterACompleteCopy) {
    writeMirror("a.txt", "across");
    EXPECT_TRUE(m_manager->moveFile(mirror("a.txt").get(), disk("a.txt").get(), false));
    EXPECT_EQ("across", diskBytes("a.txt"));
    EXPECT_FALSE(mirrorHas("a.txt"));
    EXPECT_TRUE(m_manager->moveFile(disk("a.txt").get(), mirror("b.txt").get(), false));
    EXPECT_EQ("across", mirrorBytes("b.txt"));
    EXPECT_FALSE(diskHas("a.txt"));
}

TEST_F(CopyAcrossTest, FolderTreesMoveAcrossAndNeverIntoThemselves) {
    CreateDirectoryW(m_folder.pathOf(L"mirror\\tree").c_str(), nullptr);
    CreateDirectoryW(m_folder.pathOf(L"mirror\\tree\\sub").c_str(), nullptr);
    writeMirror("tree\\a.txt", "a");
    writeMirror("tree\\sub\\b.txt", "b");

    EXPECT_THROW(m_manager->copyFolderTree(mirror("tree/").get(), mirror("tree/sub/inner/").get(), false),
                 CInvalidArgError);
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
        m_manager->moveFolder(mirror("again/").get(), disk("moved/").get(), false);
        FAIL() << "no error";
    } catch (const CFileError& error) {
        EXPECT_NE(std::string::npos, textOf(error.getDescription()).find("The folder already exists."));
    }
    EXPECT_TRUE(diskHas("moved\\a.txt"));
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
    test::removeFolderLink(m_folder.pathOf(L"disk\\tree\\link"));
    EXPECT_EQ("a", mirrorBytes("copy\\a.txt"));
    EXPECT_FALSE(mirrorHas("copy\\link"));
    EXPECT_EQ(1, outside.countFiles());
}

TEST(CopyStreamTest, AnInputThatGivesNothingBeforeItsEndIsAnError) {
    const P<CStallingInStream> in = New<CStallingInStream>();
    test::TempFolder folder;
    const P<IOutStream> out = createOutStream(folder.uriOf(L"out.bin").get(), 0, 2, false);
    try {
        copyStream(in.get(), out.get(), nullptr, 0);
        FAIL() << "no error";
    } catch (const CStreamError& error) {
        EXPECT_NE("spun", textOf(error.getDescription()));
    }
    EXPECT_EQ(1, in->reads);
    out->close();
}

// The kill-during-move test: a child process moves one file between the two file systems and is
// killed at a random moment of it. Whatever the moment, the source or the destination holds the
// whole file afterwards.
const wchar_t kKillFolderVariable[] = L"KAVU_KILLED_MOVE_FOLDER";
const wchar_t kKillDelayVariable[] = L"KAVU_KILLED_MOVE_DELAY_US";
const wchar_t kKillDirectionVariable[] = L"KAVU_KILLED_MOVE_TO_MIRROR";
const size_t kKilledMoveSize = 3 * 1024 * 1024 + 123;

std::string killedMoveBytes() {
    std::string bytes(kKilledMoveSize, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>((i * 131) >> 3);
    return bytes;
}

TEST(KilledMoveChild, MoveUntilKilled) {
    const std::wstring folder = testing::environmentValue(kKillFolderVariable);
    if (folder.empty())
        GTEST_SKIP() << "runs only as the child of the kill-during-move test";
    const int delayUs = _wtoi(testing::environmentValue(kKillDelayVariable).c_str());
    const bool toMirror = testing::environmentValue(kKillDirectionVariable) == L"1";
    const P<IURI> folderURI = getGlobal<IPathes>()->fromWindowsPath(String::fromUTF16(folder.c_str()));
    const P<test::CMirrorFileSystem> mirror = New<test::CMirrorFileSystem>(folderURI->toString() + "/mirror/");
    getGlobal<IStreamManager>()->registerFactory(mirror->createStreamFactory());
    const P<CFileSystemManager> manager = New<CFileSystemManager>();
    manager->addFileSystem(New<win32::CFileSystem>().get());
    manager->addFileSystem(mirror.get());
    const P<IURI> onDisk = New<CURI>(folderURI->toString() + "/disk/moved.bin");
    const P<IURI> onMirror = New<CURI>(String("mirror:/moved.bin"));

    testing::killThisProcessAfter(delayUs);
    if (toMirror)
        manager->moveFile(onDisk.get(), onMirror.get(), true);
    else
        manager->moveFile(onMirror.get(), onDisk.get(), true);
    TerminateProcess(GetCurrentProcess(), 0);
}

TEST(KilledMoveTest, SourceOrDestinationIsAlwaysWhole) {
    const std::string bytes = killedMoveBytes();
    srand(GetCurrentProcessId());
    int killedEarly = 0;
    int finished = 0;
    for (int round = 0; round < 30; ++round) {
        test::TempFolder folder;
        CreateDirectoryW(folder.pathOf(L"disk").c_str(), nullptr);
        CreateDirectoryW(folder.pathOf(L"mirror").c_str(), nullptr);
        const bool toMirror = round % 2 == 0;
        const std::wstring source = folder.pathOf(toMirror ? L"disk\\moved.bin" : L"mirror\\moved.bin");
        const std::wstring destination = folder.pathOf(toMirror ? L"mirror\\moved.bin" : L"disk\\moved.bin");
        ASSERT_TRUE(test::writeFile(source, bytes));
        // From at once to past the end of a move, which takes some milliseconds here.
        const int delayUs = (rand() * 32768 + rand()) % 60000;
        const testing::ChildResult child = testing::runThisProgram(L"KilledMoveChild.MoveUntilKilled",
                                                                   {{kKillFolderVariable, folder.path()},
                                                                    {kKillDelayVariable, std::to_wstring(delayUs)},
                                                                    {kKillDirectionVariable, toMirror ? L"1" : L"0"}});
        ASSERT_TRUE(child.started);
        ++(child.exitCode == 9 ? killedEarly : finished);
        const std::string atSource = folder.read(source.substr(folder.path().size() + 1));
        const std::string atDestination = folder.read(destination.substr(folder.path().size() + 1));
        EXPECT_TRUE(atSource == bytes || atDestination == bytes)
            << "round " << round << " after " << delayUs << " us: source " << atSource.size() << " bytes, destination "
            << atDestination.size() << " bytes";
    }
    // Both kinds of ending happened, or the test says nothing about the moments in between.
    RecordProperty("killed", killedEarly);
    RecordProperty("finished", finished);
    EXPECT_GT(killedEarly, 0);
}

}  // namespace
}  // namespace kavu
