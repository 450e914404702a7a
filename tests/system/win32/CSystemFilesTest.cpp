/*
 * Exercises the global ISystem on real files in a temporary folder and on entries of a test file
 * system that the fixture registers under a scheme of its own. Overwriting moves also get a crash
 * test: a parent test starts this same program as a child, kills it at work and then inspects the
 * round folders it left. The two halves meet only through the environment variable
 * KAVU_MOVE_ROUNDS and a ready file in each round folder.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <set>
#include <string>
#include <vector>

#include "core/errors/CError.h"
#include "core/errors/CFileError.h"
#include "core/errors/CFileNotFoundError.h"
#include "core/errors/CInvalidArgError.h"
#include "core/errors/CURITypeNotSupportedError.h"
#include "core/globals/CGlobalObjFactory.h"
#include "core/object/CObject.h"
#include "core/object/New.h"
#include "core/win32/CScopedHandle.h"
#include "data/uri/CURI.h"
#include "data/uri/WindowsPathOf.h"
#include "filesystem/ICopyProgress.h"
#include "filesystem/IFileSystemManager.h"
#include "system/ISystem.h"
#include "tests/filesystem/TestFileSystem.h"
#include "tests/support/StringText.h"
#include "tests/support/TempFolder.h"

namespace kavu {
namespace {

using kavu::test::narrow;
using kavu::test::uriTextOf;

P<IURI> uriOf(const std::wstring& path) {
    return uriOfWindowsPath(String(path.c_str()));
}

// Turns the calls into text so that a test can compare the whole sequence at once. onProgress
// writes "done/total", and onFileProgress puts the file's name in front, so the two kinds stay
// distinguishable in one list.
class CRecordingProgress : public CObject, public virtual ICopyProgress {
public:
    bool onProgress(int64_t done, int64_t total) override {
        calls.push_back(std::to_string(done) + "/" + std::to_string(total));
        return true;
    }
    bool onFileProgress(const String& name, int64_t done, int64_t total) override {
        calls.push_back(narrow(name) + " " + std::to_string(done) + "/" + std::to_string(total));
        return keepGoing;
    }

    std::vector<std::string> calls;
    bool keepGoing = true;
};

// A folder of its own and a test file system of a scheme of its own, registered with the manager
// for the test's time.
class SystemFilesTest : public ::testing::Test {
protected:
    // The test file system gets the address of log and the name "S", the prefix that wasLogged
    // looks for. It must be registered before a test uses a URI made by foreign().
    void SetUp() override {
        system = getGlobal<ISystem>();
        scheme = "kavusys" + std::to_string(GetCurrentProcessId());
        fileSystem = New<test::CTestFileSystem>(scheme, "S", &log);
        getGlobal<IFileSystemManager>()->addFileSystem(fileSystem.get());
    }
    // The scheme depends only on the process id, so it is the same for each test of a run; without
    // the removal the next SetUp would register a second file system for it.
    void TearDown() override { getGlobal<IFileSystemManager>()->removeFileSystem(fileSystem.get()); }

    P<IURI> foreign(const std::string& path) { return New<CURI>(String((scheme + ":" + path).c_str())); }
    bool wasLogged(const std::string& line) {
        for (const std::string& entry : log)
            if (entry == "S:" + line)
                return true;
        return false;
    }

    P<ISystem> system;
    test::TempFolder folder;
    std::string scheme;
    std::vector<std::string> log;
    P<test::CTestFileSystem> fileSystem;
};

TEST_F(SystemFilesTest, FileURIsAreTestedByTheirDirectoryEntries) {
    folder.write(L"a.txt", "12345");
    folder.write(L"b.txt", "123");
    CreateDirectoryW(folder.pathOf(L"sub").c_str(), nullptr);
    wchar_t windows[MAX_PATH] = {};
    ASSERT_GT(GetWindowsDirectoryW(windows, MAX_PATH), 0u);
    // Keeps the first three characters, such as "C:\" out of "C:\Windows". A drive root has no
    // entry in a parent folder, so it needs its own way to be found.
    const std::wstring drive(windows, 3);

    struct Case {
        std::wstring path;
        bool exists;
        bool isFolder;
        // -1: CFileNotFoundError.
        int64_t size;
    } cases[] = {
        {folder.pathOf(L"a.txt"), true, false, 5},
        {folder.pathOf(L"sub"), true, true, -2},
        {folder.pathOf(L"sub\\"), true, true, -2},
        {drive, true, true, -2},
        {L"\\\\?\\" + folder.pathOf(L"sub\\"), true, true, -2},
        {L"\\\\?\\" + drive, true, true, -2},
        {folder.pathOf(L"missing.txt"), false, false, -1},
        // Wildcards name nothing: no search expands them.
        {folder.pathOf(L"*.txt"), false, false, -1},
        {folder.pathOf(L"?.txt"), false, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(narrow(String(c.path.c_str())));
        P<IURI> uri = uriOf(c.path);
        EXPECT_EQ(c.exists, system->exists(uri));
        EXPECT_EQ(c.isFolder, system->isFolder(uri));
        // A size of -2 marks the folders: the last branch asks only that the call does not throw,
        // since no fixed number could be expected.
        if (c.size == -1)
            EXPECT_THROW(system->getFileSize(uri), CFileNotFoundError);
        else if (c.size >= 0)
            EXPECT_EQ(c.size, system->getFileSize(uri));
        else
            EXPECT_NO_THROW(system->getFileSize(uri));
    }
    EXPECT_THROW(system->exists(nullptr), CInvalidArgError);
    EXPECT_THROW(system->isFolder(nullptr), CInvalidArgError);
}

TEST_F(SystemFilesTest, OtherURIsAreTheManagers) {
    test::TestEntry file;
    // Needs more than 32 bits: cut to 32 it would read 0x23456789 and the size comparison below
    // would fail.
    file.size = 0x123456789LL;
    fileSystem->put("/a.srt", file);
    test::TestEntry subFolder;
    subFolder.folder = true;
    fileSystem->put("/d/", subFolder);

    EXPECT_TRUE(system->exists(foreign("/a.srt")));
    EXPECT_FALSE(system->exists(foreign("/b.srt")));
    EXPECT_FALSE(system->isFolder(foreign("/a.srt")));
    EXPECT_TRUE(system->isFolder(foreign("/d/")));
    EXPECT_EQ(0x123456789LL, system->getFileSize(foreign("/a.srt")));
    EXPECT_THROW(system->getFileSize(foreign("/b.srt")), CFileNotFoundError);
    EXPECT_TRUE(wasLogged("getFileObject " + scheme + ":/a.srt"));
    // A scheme that no file system takes exists nowhere.
    EXPECT_FALSE(system->exists(New<CURI>(String("kavunone:/a.srt"))));
}

TEST_F(SystemFilesTest, MoveFileReplacesTheDestinationOnlyWhenAsked) {
    folder.write(L"source.txt", "source");
    folder.write(L"destination.txt", "old");
    P<IURI> source = folder.uriOf(L"source.txt");
    P<IURI> destination = folder.uriOf(L"destination.txt");

    EXPECT_THROW(system->moveFile(source, destination, false), CFileError);
    EXPECT_EQ("source", folder.read(L"source.txt"));
    EXPECT_EQ("old", folder.read(L"destination.txt"));

    P<CRecordingProgress> progress = New<CRecordingProgress>();
    EXPECT_TRUE(system->moveFile(source, destination, true, progress));
    EXPECT_FALSE(folder.exists(L"source.txt"));
    EXPECT_EQ("source", folder.read(L"destination.txt"));
    // "source" is 6 bytes long, so the move reports 0/6 at its start and 6/6 at its end.
    EXPECT_EQ((std::vector<std::string>{"0/6", "6/6"}), progress->calls);
    // The old destination is gone, not left aside.
    EXPECT_EQ(1, folder.countFiles());

    // A file never replaces a folder.
    CreateDirectoryW(folder.pathOf(L"folder").c_str(), nullptr);
    folder.write(L"folder\\inside.txt", "inside");
    EXPECT_THROW(system->moveFile(destination, folder.uriOf(L"folder"), true), CFileError);
    EXPECT_EQ("inside", folder.read(L"folder\\inside.txt"));
    EXPECT_EQ("source", folder.read(L"destination.txt"));
    EXPECT_EQ(2, folder.countFiles());

    // Onto a free name, and from a missing source, which moves nothing.
    EXPECT_TRUE(system->moveFile(destination, folder.uriOf(L"new.txt"), false));
    EXPECT_EQ("source", folder.read(L"new.txt"));
    // new.txt exists and overwriting is on, so a move that cleared the destination before looking
    // for the source would lose it.
    EXPECT_THROW(system->moveFile(folder.uriOf(L"missing.txt"), folder.uriOf(L"new.txt"), true), CFileNotFoundError);
    EXPECT_EQ("source", folder.read(L"new.txt"));
}

// The child of MoveFileKeepsTheSourceOrTheDestinationWhole: overwriting moves, one round folder after
// another, until it is killed.
TEST(SystemFilesMoveChild, OverwritingMovesUntilKilled) {
    // Asked with no buffer, the call returns the length including the terminating null, or 0 when
    // the variable is not set. An ordinary run of the suite gets 0 and skips.
    const DWORD length = GetEnvironmentVariableW(L"KAVU_MOVE_ROUNDS", nullptr, 0);
    if (length == 0)
        GTEST_SKIP() << "runs as the child of a move test";
    std::wstring base(length, L'\0');
    GetEnvironmentVariableW(L"KAVU_MOVE_ROUNDS", &base[0], length);
    // Drops the terminating null that the first length counted; left in, it would sit in the
    // middle of each path built from base.
    base.resize(length - 1);
    P<ISystem> system = getGlobal<ISystem>();
    const std::string sourceBytes(256 * 1024, 'S');
    const std::string destinationBytes(256 * 1024, 'D');
    for (int round = 0; round < 100000; ++round) {
        const std::wstring dir = base + L"\\r" + std::to_wstring(round);
        CreateDirectoryW(dir.c_str(), nullptr);
        for (const auto& file :
             {std::make_pair(L"\\source", &sourceBytes), std::make_pair(L"\\destination", &destinationBytes)}) {
            // Written under another name and then renamed, so a file called source or destination
            // is never left half written by the set-up.
            const std::wstring part = dir + file.first + L".part";
            test::writeFile(part, *file.second);
            MoveFileW(part.c_str(), (dir + file.first).c_str());
        }
        // Goes in after both files and before the move: the parent judges only rounds that have
        // it, and only in those can a move have begun.
        test::writeFile(dir + L"\\ready", std::string());
        system->moveFile(uriOf(dir + L"\\source"), uriOf(dir + L"\\destination"), true);
    }
}

TEST(SystemFilesMoveTest, AKilledMoveKeepsTheSourceOrTheDestinationWhole) {
    test::TempFolder rounds;
    wchar_t program[MAX_PATH] = {};
    ASSERT_GT(GetModuleFileNameW(nullptr, program, MAX_PATH), 0u);
    std::wstring path = program;
    if (path.compare(0, 5, L"unix\\") == 0)
        path = L"\\\\?\\" + path;
    std::wstring command = L"\"" + path + L"\" --gtest_filter=SystemFilesMoveChild.OverwritingMovesUntilKilled";
    const std::string source(256 * 1024, 'S');
    const std::string destination(256 * 1024, 'D');
    // Each child has a folder of its own, so that the wait below sees that very child at work.
    for (int kill = 0; kill < 4; ++kill) {
        const std::wstring base = rounds.path() + L"\\k" + std::to_wstring(kill);
        CreateDirectoryW(base.c_str(), nullptr);
        SetEnvironmentVariableW(L"KAVU_MOVE_ROUNDS", base.c_str());
        STARTUPINFOW startup = {};
        startup.cb = sizeof(startup);
        PROCESS_INFORMATION process = {};
        // CreateProcessW may write into the command line, so it is given a modifiable buffer. The
        // null environment lets the child inherit this process's, which is why the variable is set
        // first.
        ASSERT_TRUE(CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                                   &startup, &process))
            << GetLastError();
        const win32::CScopedHandle child(process.hProcess);
        const win32::CScopedHandle thread(process.hThread);
        // Killed once the child is at work, at a different moment of a round each time: a busy
        // machine may take long to start it.
        const std::wstring first = base + L"\\r0\\ready";
        // Polls in steps of 10 ms for about 20 seconds at most. Running out of time is no failure
        // here; the count at the end catches a run without any ready round.
        for (int waited = 0; waited < 20000 && GetFileAttributesW(first.c_str()) == INVALID_FILE_ATTRIBUTES;
             waited += 10)
            Sleep(10);
        Sleep(137 * kill);
        // The child must be gone before its folder is read: one still writing would race the checks
        // and the clean-up.
        DWORD ended = WAIT_TIMEOUT;
        for (int tries = 0; tries < 60 && ended != WAIT_OBJECT_0; ++tries) {
            TerminateProcess(process.hProcess, 9);
            ended = WaitForSingleObject(process.hProcess, 1000);
        }
        EXPECT_EQ(WAIT_OBJECT_0, ended) << "the child outlived its kill";
    }
    SetEnvironmentVariableW(L"KAVU_MOVE_ROUNDS", nullptr);

    int checked = 0;
    for (int kill = 0; kill < 4; ++kill) {
        const std::wstring base = L"k" + std::to_wstring(kill) + L"\\r";
        // Rounds are numbered from 0 without gaps, so the first missing folder ends the walk.
        for (int round = 0; GetFileAttributesW((rounds.path() + L"\\" + base + std::to_wstring(round)).c_str()) !=
                            INVALID_FILE_ATTRIBUTES;
             ++round) {
            const std::wstring name = base + std::to_wstring(round);
            // No ready file means that the kill came during set-up, before this round's move, so
            // its files prove nothing.
            if (GetFileAttributesW((rounds.path() + L"\\" + name + L"\\ready").c_str()) == INVALID_FILE_ATTRIBUTES)
                continue;
            SCOPED_TRACE(round);
            ++checked;
            const std::string nowSource = rounds.read(name + L"\\source");
            const std::string nowDestination = rounds.read(name + L"\\destination");
            // An empty read counts as a file that is gone. The source's bytes must survive whole
            // under one of the two names, so a missing destination passes only while the source is
            // intact. The next two checks rule out a partly written file under either name.
            EXPECT_TRUE(nowSource == source || nowDestination == source);
            EXPECT_TRUE(nowSource.empty() || nowSource == source);
            EXPECT_TRUE(nowDestination.empty() || nowDestination == source || nowDestination == destination);
        }
    }
    // Without a single ready round the loops above would check nothing and the test would pass for
    // no reason.
    EXPECT_GT(checked, 0);
}

TEST_F(SystemFilesTest, UniqueFolderNamesNeverCollide) {
    std::set<std::string> names;
    P<IURI> base = folder.uriOf(L"");
    for (int i = 0; i < 1000; ++i) {
        P<IURI> made = system->createUniqueFolderName(base, String("tmp"), String(".d"));
        ASSERT_TRUE(made);
        EXPECT_TRUE(made->isFolder());
        EXPECT_TRUE(names.insert(uriTextOf(made)).second) << uriTextOf(made);
    }
    EXPECT_EQ(1000, folder.countFiles());
    // prefix, eight upper-case hexadecimal digits, suffix.
    const std::string name = narrow(system->createUniqueFolderName(base, String("tmp"), String(".d"))->getName());
    ASSERT_EQ(13u, name.size()) << name;
    // Searches from index 3, behind "tmp", for the first character that is no digit. Eight digits
    // fill 3 to 10, so it must be the dot of ".d" at 11; a lower-case digit would stop the search
    // earlier.
    EXPECT_EQ(name.find_first_not_of("0123456789ABCDEF", 3), 11u) << name;

    P<IURI> temp = system->createTempFolderName(String("kavu"), String(""));
    ASSERT_TRUE(temp);
    EXPECT_TRUE(system->isFolder(temp));
    RemoveDirectoryW(String::toUTF16(windowsPathOf(temp, false)).wideChars());

    // A folder in a missing parent cannot be made.
    EXPECT_THROW(system->createUniqueFolderName(folder.uriOf(L"missing\\"), String("x"), String("")),
                 CFileNotFoundError);
    EXPECT_THROW(system->createUniqueFolderName(base, String("..\\x"), String("")), CInvalidArgError);
    EXPECT_THROW(system->createUniqueFolderName(base, String("x"), String("/y")), CInvalidArgError);
    EXPECT_THROW(system->createUniqueFolderName(foreign("/d/"), String("x"), String("")), CURITypeNotSupportedError);
}

}  // namespace
}  // namespace kavu
