// Saves that other processes race or kill: a save killed at any moment leaves the old file or the new
// one complete, never neither, and the next save in the folder sweeps what the killed one left; two
// processes saving one store both succeed, and the file holds one whole save. Child processes save a
// store over and over; the file must then open and hold one whole save.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "core/globals/CGlobalObjFactory.h"
#include "core/object/New.h"
#include "data/store/IValueStore.h"
#include "data/uri/IPathes.h"
#include "tests/data/store/StoreTestSupport.h"
#include "tests/data/store/TempFiles.h"
#include "tests/data/text/WideText.h"
#include "tests/filesystem/win32/FileSystemFixtures.h"
#include "tests/support/ChildProcess.h"

namespace kavu {
namespace {

const wchar_t kPathVariable[] = L"KAVU_SAVE_KILL_PATH";
const wchar_t kEventVariable[] = L"KAVU_SAVE_KILL_EVENT";
const int kRaceSaves = 40;

// The n-th save's payload: long enough for a save to take a while, with n at both ends.
String payloadOf(int n) {
    const std::wstring number = std::to_wstring(n);
    std::wstring text = number + L":";
    text.append(300000, static_cast<wchar_t>(L'a' + n % 26));
    text += L":" + number;
    return String::fromUTF16(text.c_str(), static_cast<int>(text.size()));
}

// The save number the payload names, or -1 when it is not one whole payload.
int saveNumberOf(const String& payload) {
    const std::wstring text = test::wideOf(payload);
    const size_t first = text.find(L':');
    const size_t last = text.rfind(L':');
    if (first == std::wstring::npos || first == last)
        return -1;
    const int n = std::stoi(text.substr(0, first));
    return payloadOf(n) == payload ? n : -1;
}

void save(IValueStore* store, int n) {
    store->setString(String(L"payload"), payloadOf(n));
    store->flush();
}

// Runs only as the child that the tests below start: saves until killed, or kRaceSaves times when
// started for a race, and sets the event after its first save.
void saveInChild(bool untilKilled) {
    const std::wstring path = kavu::testing::environmentValue(kPathVariable);
    const std::wstring eventName = kavu::testing::environmentValue(kEventVariable);
    if (path.empty() || eventName.empty())
        GTEST_SKIP() << "started by SaveKillTest only";
    P<IURI> uri = getGlobal<IPathes>()->fromWindowsPath(String::fromUTF16(path.c_str()));
    P<IValueStore> store = test::openStore(uri, kValueStoreReadWrite);
    ASSERT_TRUE(store);
    const int start = saveNumberOf(store->getString(String(L"payload"), String(L"")));
    HANDLE started = OpenEventW(EVENT_MODIFY_STATE, FALSE, eventName.c_str());
    // Bounded, so that a child whose parent went away ends by itself.
    const DWORD until = GetTickCount() + 60000;
    for (int n = start + 1; GetTickCount() < until && (untilKilled || n <= start + kRaceSaves); ++n) {
        save(store, n);
        if (started) {
            SetEvent(started);
            CloseHandle(started);
            started = nullptr;
        }
    }
}

TEST(SaveKillChild, SavesUntilKilled) {
    saveInChild(true);
}

TEST(SaveKillChild, SavesForARace) {
    saveInChild(false);
}

// Children of this program that save the store of one folder, their output thrown away.
class SavingChildren {
public:
    SavingChildren(const test::TempFolder& folder, const std::wstring& name) : m_folder(folder) {
        wchar_t modulePath[MAX_PATH];
        GetModuleFileNameW(nullptr, modulePath, MAX_PATH);
        m_program = modulePath;
        // Wine names a program outside every drive "unix\..."; the path that opens it is "\\?\unix\...".
        if (m_program.compare(0, 5, L"unix\\") == 0)
            m_program = L"\\\\?\\" + m_program;
        m_eventName = L"kavu-save-kill-" + std::to_wstring(GetCurrentProcessId()) + L"-" + name;
        m_started = CreateEventW(nullptr, FALSE, FALSE, m_eventName.c_str());
        SECURITY_ATTRIBUTES inheritable = {sizeof(inheritable), nullptr, TRUE};
        m_nothing = CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                                OPEN_EXISTING, 0, nullptr);
        SetEnvironmentVariableW(kPathVariable, folder.pathOf(name).c_str());
        SetEnvironmentVariableW(kEventVariable, m_eventName.c_str());
    }
    ~SavingChildren() {
        SetEnvironmentVariableW(kPathVariable, nullptr);
        SetEnvironmentVariableW(kEventVariable, nullptr);
        CloseHandle(m_nothing);
        CloseHandle(m_started);
    }
    SavingChildren(const SavingChildren&) = delete;
    SavingChildren& operator=(const SavingChildren&) = delete;

    // Starts the child test; false when it cannot be started.
    bool start(const wchar_t* test, PROCESS_INFORMATION& process) {
        std::wstring command = L"\"" + m_program + L"\" --gtest_filter=SaveKillChild." + test;
        STARTUPINFOW startup = {};
        startup.cb = sizeof(startup);
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = m_nothing;
        startup.hStdOutput = m_nothing;
        startup.hStdError = m_nothing;
        std::vector<wchar_t> line(command.begin(), command.end());
        line.push_back(0);
        return CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, m_folder.path().c_str(),
                              &startup, &process) != 0;
    }
    // Waits until a child has saved once.
    bool waitForASave() { return WaitForSingleObject(m_started, 60000) == WAIT_OBJECT_0; }

private:
    const test::TempFolder& m_folder;
    std::wstring m_program;
    std::wstring m_eventName;
    HANDLE m_started = nullptr;
    HANDLE m_nothing = INVALID_HANDLE_VALUE;
};

void endProcess(PROCESS_INFORMATION& process, bool kill, DWORD* exitCode = nullptr) {
    if (kill)
        TerminateProcess(process.hProcess, 9);
    WaitForSingleObject(process.hProcess, INFINITE);
    if (exitCode)
        GetExitCodeProcess(process.hProcess, exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}

int savedNumber(const test::TempFolder& folder, const std::wstring& name) {
    P<IValueStore> store;
    const std::string error = test::errorOf([&] { store = test::openStore(folder.uriOf(name), kValueStoreRead); });
    EXPECT_EQ("no error", error);
    return store ? saveNumberOf(store->getString(String(L"payload"), String(L""))) : -1;
}

class SaveKillTest : public ::testing::TestWithParam<const wchar_t*> {};

TEST_P(SaveKillTest, KilledSaveLeavesOneWholeFile) {
    test::TempFolder folder;
    const std::wstring name = GetParam();
    save(test::openStore(folder.uriOf(name), kValueStoreReadWrite), 0);
    SavingChildren children(folder, name);

    std::mt19937 random(GetCurrentProcessId());
    int previous = 0;
    int killedMidSave = 0;
    const int rounds = 24;
    for (int round = 0; round < rounds; ++round) {
        PROCESS_INFORMATION process = {};
        ASSERT_TRUE(children.start(L"SavesUntilKilled", process)) << GetLastError();
        const bool saved = children.waitForASave();
        Sleep(std::uniform_int_distribution<DWORD>(0, 40)(random));
        endProcess(process, true);
        ASSERT_TRUE(saved) << "the child never saved";

        // The child's first save swept what the child before it left; its own may stay.
        const int left = test::countTemporaries(folder.path());
        EXPECT_LE(left, 1) << "round " << round;
        killedMidSave += left;
        const int n = savedNumber(folder, name);
        ASSERT_GE(n, previous) << "round " << round << ": the file holds no whole save";
        previous = n;
    }
    // The next save in the folder sweeps the last killed child's temporary.
    save(test::openStore(folder.uriOf(name), kValueStoreReadWrite), previous + 1);
    EXPECT_EQ(1, folder.countFiles());
    EXPECT_EQ(previous + 1, savedNumber(folder, name));
    std::printf("%d saves in %d rounds, %d rounds killed while a new file was being written\n", previous, rounds,
                killedMidSave);
}

TEST_P(SaveKillTest, TwoProcessesSavingOneStoreBothSucceed) {
    test::TempFolder folder;
    const std::wstring name = GetParam();
    save(test::openStore(folder.uriOf(name), kValueStoreReadWrite), 0);
    SavingChildren children(folder, name);
    PROCESS_INFORMATION first = {};
    PROCESS_INFORMATION second = {};
    ASSERT_TRUE(children.start(L"SavesForARace", first)) << GetLastError();
    ASSERT_TRUE(children.start(L"SavesForARace", second)) << GetLastError();
    DWORD firstCode = 1;
    DWORD secondCode = 1;
    endProcess(first, false, &firstCode);
    endProcess(second, false, &secondCode);
    EXPECT_EQ(0u, firstCode);
    EXPECT_EQ(0u, secondCode);
    EXPECT_GT(savedNumber(folder, name), 0);
    EXPECT_EQ(1, folder.countFiles());
}

INSTANTIATE_TEST_SUITE_P(Stores, SaveKillTest, ::testing::Values(L"kill.xml", L"kill.json"),
                         [](const ::testing::TestParamInfo<const wchar_t*>& info) {
                             return std::string(info.param[5] == L'x' ? "Xml" : "Json");
                         });

}  // namespace
}  // namespace kavu
