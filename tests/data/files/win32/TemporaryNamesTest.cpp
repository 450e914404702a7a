/*
 * Checks temporary names of the form ~kavu, process id in hex, dash, number and .tmp: how they are
 * recognised, numbered, claimed beside a target and swept once their process has ended. nameOf
 * spells the same form on its own, so a test can put files exactly where the generator will go
 * next. The numbers run on from call to call within the process, so an expected name is counted
 * from a probe taken in the same test. SuspendedChild supplies process ids whose state, alive or
 * ended, the sweep test controls.
 */
#include "data/files/win32/TemporaryNames.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "data/files/win32/WindowsPathText.h"
#include "tests/data/files/win32/FileTestFolder.h"

namespace kavu {
namespace win32 {
namespace {

std::wstring nameOf(uint32_t processId, unsigned number) {
    wchar_t name[48];
    // The longest name, with eight hex digits and ten decimal ones, takes 28 units and a
    // terminator, so 48 are enough.
    swprintf(name, 48, L"~kavu%x-%u.tmp", processId, number);
    return name;
}

// A process of this program that never runs: suspended until the object ends it.
class SuspendedChild {
public:
    // Starts this same executable suspended, so its main thread runs no code and the process stays
    // alive until end(). A failed start shows in started(), to be checked before id() is used.
    SuspendedChild() {
        wchar_t modulePath[MAX_PATH];
        GetModuleFileNameW(nullptr, modulePath, MAX_PATH);
        std::wstring program = modulePath;
        if (program.compare(0, 5, L"unix\\") == 0)
            program = L"\\\\?\\" + program;
        // The quotes keep a path with spaces together as one argument.
        std::wstring command = L"\"" + program + L"\" --gtest_list_tests";
        STARTUPINFOW startup = {};
        startup.cb = sizeof(startup);
        // CreateProcessW may write into the command line, so it gets the string's own buffer.
        m_started = CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, nullptr,
                                   &startup, &m_process) != 0;
    }
    ~SuspendedChild() {
        if (!m_started)
            return;
        // After an earlier end() the process handle is already signalled, so this second wait
        // returns at once.
        end();
        CloseHandle(m_process.hThread);
        CloseHandle(m_process.hProcess);
    }
    // A copy would close the same two handles a second time.
    SuspendedChild(const SuspendedChild&) = delete;
    SuspendedChild& operator=(const SuspendedChild&) = delete;

    bool started() const { return m_started; }
    uint32_t id() const { return m_process.dwProcessId; }
    // TerminateProcess returns before the process is gone, hence the wait. The handle stays open,
    // so Windows gives the id to no other process while this object lives.
    void end() {
        TerminateProcess(m_process.hProcess, 1);
        WaitForSingleObject(m_process.hProcess, INFINITE);
    }

private:
    PROCESS_INFORMATION m_process = {};
    bool m_started = false;
};

TEST(TemporaryNamesTest, NamesCarryTheProcessAndAreRecognised) {
    // The id is lower-case hex of at most eight digits: 1f reads as 31, while 1F and the nine
    // digits 123456789 are refused. Both numbers must be present, and nothing may follow .tmp.
    const struct {
        std::wstring name;
        bool recognised;
        uint32_t processId;
    } cases[] = {
        {L"~kavu1f-7.tmp", true, 0x1f},      {L"~kavuffffffff-4294967295.tmp", true, 0xffffffffu},
        {L"~kavu1f-.tmp", false, 0},         {L"~kavu-7.tmp", false, 0},
        {L"~kavu1F-7.tmp", false, 0},        {L"~kavu1f-7.tmp.txt", false, 0},
        {L"~kavu123456789-1.tmp", false, 0}, {L"~kavu1f-7x.tmp", false, 0},
        {L"kavu1f-7.tmp", false, 0},         {L"~KAVU1~1.TMP", false, 0},
        {L"~kavu1f-7.old", false, 0},
    };
    for (const auto& c : cases) {
        uint32_t processId = 0;
        EXPECT_EQ(c.recognised, isTemporaryName(c.name, processId)) << ::testing::PrintToString(c.name);
        if (c.recognised) {
            EXPECT_EQ(c.processId, processId) << ::testing::PrintToString(c.name);
        }
    }
    const std::wstring next = nextTemporaryPathBeside(L"C:\\folder\\target.txt");
    uint32_t processId = 0;
    EXPECT_EQ(0u, next.find(L"\\\\?\\C:\\folder\\~kavu"));
    ASSERT_TRUE(isTemporaryName(lastSegmentOf(next), processId));
    EXPECT_EQ(GetCurrentProcessId(), processId);
    // The same target gives another name on each of these calls, because the number moves on.
    EXPECT_NE(next, nextTemporaryPathBeside(L"C:\\folder\\target.txt"));
    const std::wstring aside = nextTemporaryPathBeside(L"C:\\folder\\target.txt", TemporaryKind::kSetAside);
    EXPECT_EQ(L".old", aside.substr(aside.size() - 4));
    // A set-aside name ends in .old and is not recognised as temporary, which is what keeps it out
    // of the sweep below.
    EXPECT_FALSE(isTemporaryName(lastSegmentOf(aside), processId));
}

TEST(TemporaryNamesTest, ATakenNameIsSkippedAndNeverOpened) {
    test::FileTestFolder folder;
    const std::wstring target = folder.pathOf(L"target.txt");
    // The generator's next numbers, taken by files of someone else.
    std::wstring probe = lastSegmentOf(nextTemporaryPathBeside(target));
    uint32_t processId = 0;
    ASSERT_TRUE(isTemporaryName(probe, processId));
    // std::stoul stops at the dot, so a probe ending in -7.tmp gives 7. Files 8, 9 and 10 are then
    // taken, and the claim has to land on 11.
    const unsigned number = static_cast<unsigned>(std::stoul(probe.substr(probe.find(L'-') + 1)));
    for (unsigned n = number + 1; n <= number + 3; ++n)
        ASSERT_TRUE(folder.write(nameOf(processId, n), "someone else's"));
    CScopedHandle file;
    std::wstring path;
    ASSERT_EQ(static_cast<DWORD>(ERROR_SUCCESS), createTemporaryBeside(target, GENERIC_WRITE, 0, file, path));
    EXPECT_TRUE(file);
    EXPECT_EQ(folder.pathOf(nameOf(processId, number + 4)), path);
    for (unsigned n = number + 1; n <= number + 3; ++n)
        EXPECT_EQ("someone else's", folder.read(nameOf(processId, n)));
}

TEST(TemporaryNamesTest, AnyOtherFailureEndsTheClaimAtOnce) {
    test::FileTestFolder folder;
    CScopedHandle file;
    std::wstring path;
    EXPECT_EQ(static_cast<DWORD>(ERROR_PATH_NOT_FOUND),
              createTemporaryBeside(folder.pathOf(L"missing\\target.txt"), GENERIC_WRITE, 0, file, path));
    EXPECT_TRUE(path.empty());
    int calls = 0;
    std::wstring claimed;
    // The callback reports a taken name twice and then a refusal. The claim goes on after the
    // first two, stops at the third call with that error, and leaves the output path empty.
    EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED),
              claimTemporaryBeside(folder.pathOf(L"t"), claimed, [&](const std::wstring&) -> DWORD {
                  return ++calls < 3 ? ERROR_ALREADY_EXISTS : ERROR_ACCESS_DENIED;
              }));
    EXPECT_EQ(3, calls);
    EXPECT_TRUE(claimed.empty());
}

TEST(TemporaryNamesTest, TheSweepTakesOnlyLeftoversOfEndedProcesses) {
    test::FileTestFolder folder;
    SuspendedChild ended;
    SuspendedChild running;
    ASSERT_TRUE(ended.started());
    ASSERT_TRUE(running.started());
    ended.end();
    // The id stays reserved after the end, because the object still holds the process handle.
    const uint32_t gone = ended.id();
    ASSERT_TRUE(folder.write(nameOf(gone, 1), "x"));
    ASSERT_TRUE(folder.write(nameOf(gone, 2), "x"));
    // A plain delete of a read-only file normally fails on Windows, so this leftover needs more
    // than the one before it.
    SetFileAttributesW(folder.pathOf(nameOf(gone, 2)).c_str(), FILE_ATTRIBUTE_READONLY);
    ASSERT_TRUE(folder.makeFolder(nameOf(gone, 3)));
    ASSERT_TRUE(folder.makeFolder(nameOf(gone, 3) + L"\\inner"));
    ASSERT_TRUE(folder.write(nameOf(gone, 3) + L"\\inner\\f", "x"));
    ASSERT_TRUE(folder.write(nameOf(running.id(), 4), "running"));
    ASSERT_TRUE(folder.write(nameOf(GetCurrentProcessId(), 5), "mine"));
    ASSERT_TRUE(folder.write(nameOf(gone, 6) + L".keep", "other"));
    ASSERT_TRUE(folder.write(L"user.txt", "user"));
    // An old folder set aside by a replacement that was killed before its new folder stood.
    const std::wstring setAside = temporaryPathBeside(L"x", gone, 7, L".old");
    ASSERT_TRUE(folder.makeFolder(setAside));
    ASSERT_TRUE(folder.write(setAside + L"\\f", "user"));

    sweepTemporaries(folder.plainPath());
    // Process ids differ from run to run, and with them the order of the names, so the expected
    // list is sorted before it is joined.
    std::vector<std::wstring> kept = {nameOf(running.id(), 4), nameOf(GetCurrentProcessId(), 5),
                                      nameOf(gone, 6) + L".keep", L"user.txt", setAside};
    std::sort(kept.begin(), kept.end());
    std::wstring expected;
    for (const auto& name : kept)
        expected += (expected.empty() ? L"" : L"|") + name;
    EXPECT_EQ(expected, folder.listing());
}

}  // namespace
}  // namespace win32
}  // namespace kavu
