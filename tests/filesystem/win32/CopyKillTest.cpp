// The Windows file system's copies killed at random moments: a child process copies one file onto
// another and is killed at once or at any moment of the copy. Whatever the moment, the destination
// holds its old content or the new one whole, and the next copy in the folder sweeps the temporary
// the killed one left.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/globals/CGlobalObjFactory.h"
#include "core/object/New.h"
#include "data/uri/IPathes.h"
#include "filesystem/win32/CFileSystem.h"
#include "tests/filesystem/win32/FileSystemFixtures.h"

namespace kavu {
namespace {

const wchar_t kFolderVariable[] = L"KAVU_KILLED_COPY_FOLDER";
const wchar_t kDelayVariable[] = L"KAVU_KILLED_COPY_DELAY_US";
const wchar_t kTargetVariable[] = L"KAVU_KILLED_COPY_TARGET";
const size_t kCopySize = 3 * 1024 * 1024 + 77;

// One of two contents, each a whole file of its own pattern.
std::string contentOf(int which) {
    std::string bytes(kCopySize, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(((i * 131) >> 3) + which * 17);
    return bytes;
}

P<IURI> uriOf(const std::wstring& path) {
    return getGlobal<IPathes>()->fromWindowsPath(String::fromUTF16(path.c_str()));
}

// Copies "new.bin" onto the target, overwriting, and is killed by its own thread after the delay.
TEST(KilledCopyChild, CopyUntilKilled) {
    const std::wstring folder = testing::environmentValue(kFolderVariable);
    if (folder.empty())
        GTEST_SKIP() << "runs only as the child of the kill-during-copy test";
    const int delayUs = _wtoi(testing::environmentValue(kDelayVariable).c_str());
    const std::wstring target = testing::environmentValue(kTargetVariable);
    const P<win32::CFileSystem> fileSystem = New<win32::CFileSystem>();
    testing::killThisProcessAfter(delayUs);
    fileSystem->copyFile(uriOf(folder + L"\\new.bin").get(), uriOf(folder + L"\\" + target).get(), true, nullptr);
    TerminateProcess(GetCurrentProcess(), 0);
}

TEST(KilledCopyTest, DestinationIsOldOrNewAndLeftoversAreSwept) {
    const std::string oldBytes = contentOf(0);
    const std::string newBytes = contentOf(1);
    test::TempFolder folder;
    ASSERT_TRUE(test::writeFile(folder.pathOf(L"new.bin"), newBytes));
    srand(GetCurrentProcessId());
    int killed = 0;
    int finished = 0;
    int killedMidCopy = 0;
    for (int round = 0; round < 24; ++round) {
        // Onto an old file in even rounds, onto a new name in odd ones; from at once to past the end
        // of a copy, which takes a few milliseconds here.
        const std::wstring target = round % 2 == 0 ? L"old.bin" : L"fresh" + std::to_wstring(round) + L".bin";
        if (round % 2 == 0) {
            ASSERT_TRUE(test::writeFile(folder.pathOf(target), oldBytes));
        }
        const int delayUs = (rand() * 32768 + rand()) % 8000;
        const testing::ChildResult child = testing::runThisProgram(
            L"KilledCopyChild.CopyUntilKilled",
            {{kFolderVariable, folder.path()}, {kDelayVariable, std::to_wstring(delayUs)}, {kTargetVariable, target}});
        ASSERT_TRUE(child.started);
        ++(child.exitCode == 9 ? killed : finished);
        const std::string atTarget = folder.read(target);
        const bool missing = !folder.exists(target);
        EXPECT_TRUE(atTarget == newBytes || (round % 2 == 0 ? atTarget == oldBytes : missing))
            << "round " << round << " after " << delayUs << " us: " << atTarget.size() << " bytes";
        // This child's copy swept what the one before it left; its own may stay.
        const int left = test::countTemporaries(folder.path());
        EXPECT_LE(left, 1) << "round " << round;
        killedMidCopy += left;
        if (round % 2 == 1 && !missing)
            DeleteFileW(folder.pathOf(target).c_str());
    }
    New<win32::CFileSystem>()->copyFile(uriOf(folder.pathOf(L"new.bin")).get(), uriOf(folder.pathOf(L"old.bin")).get(),
                                        true, nullptr);
    EXPECT_EQ(0, test::countTemporaries(folder.path()));
    std::printf("%d copies killed, %d finished, %d killed while the temporary was written\n", killed, finished,
                killedMidCopy);
    EXPECT_GT(killed, 0);
}

}  // namespace
}  // namespace kavu
