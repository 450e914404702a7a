// A save killed at any moment leaves the old file or the new one complete, never neither: a child
// process saves a store over and over until this process kills it, and the file must then open and
// hold one whole save.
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
#include "tests/support/ChildProcess.h"
#include "tests/support/StringText.h"
#include "tests/support/TempFolder.h"

namespace kavu {
namespace {

const wchar_t kPathVariable[] = L"KAVU_SAVE_KILL_PATH";
const wchar_t kEventVariable[] = L"KAVU_SAVE_KILL_EVENT";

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

// Runs only as the child that the tests below start.
TEST(SaveKillChild, SavesUntilKilled) {
    const std::wstring path = kavu::test::environmentValue(kPathVariable);
    const std::wstring eventName = kavu::test::environmentValue(kEventVariable);
    if (path.empty() || eventName.empty())
        GTEST_SKIP() << "started by SaveKillTest only";
    P<IURI> uri = getGlobal<IPathes>()->fromWindowsPath(String::fromUTF16(path.c_str()));
    P<IValueStore> store = test::openStore(uri, kValueStoreReadWrite);
    ASSERT_TRUE(store);
    const int start = saveNumberOf(store->getString(String(L"payload"), String(L"")));
    HANDLE started = OpenEventW(EVENT_MODIFY_STATE, FALSE, eventName.c_str());
    // Bounded, so that a child whose parent went away ends by itself.
    const DWORD until = GetTickCount() + 60000;
    for (int n = start + 1; GetTickCount() < until; ++n) {
        save(store, n);
        if (started) {
            SetEvent(started);
            CloseHandle(started);
            started = nullptr;
        }
    }
}

class SaveKillTest : public ::testing::TestWithParam<const wchar_t*> {};

TEST_P(SaveKillTest, KilledSaveLeavesOneWholeFile) {
    test::TempFolder folder;
    const std::wstring name = GetParam();
    save(test::openStore(folder.uriOf(name), kValueStoreReadWrite), 0);

    wchar_t modulePath[MAX_PATH];
    GetModuleFileNameW(nullptr, modulePath, MAX_PATH);
    std::wstring program = modulePath;
    // Wine names a program outside every drive "unix\..."; the path that opens it is "\\?\unix\...".
    if (program.compare(0, 5, L"unix\\") == 0)
        program = L"\\\\?\\" + program;
    std::wstring command = L"\"" + program + L"\" --gtest_filter=SaveKillChild.SavesUntilKilled";
    const std::wstring eventName = L"kavu-save-kill-" + std::to_wstring(GetCurrentProcessId()) + L"-" + name;
    HANDLE started = CreateEventW(nullptr, FALSE, FALSE, eventName.c_str());
    ASSERT_TRUE(started);
    SECURITY_ATTRIBUTES inheritable = {sizeof(inheritable), nullptr, TRUE};
    HANDLE nothing = CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                                 OPEN_EXISTING, 0, nullptr);
    SetEnvironmentVariableW(kPathVariable, folder.pathOf(name).c_str());
    SetEnvironmentVariableW(kEventVariable, eventName.c_str());

    std::mt19937 random(GetCurrentProcessId());
    int previous = 0;
    int killedMidSave = 0;
    const int rounds = 12;
    for (int round = 0; round < rounds; ++round) {
        STARTUPINFOW startup = {};
        startup.cb = sizeof(startup);
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = nothing;
        startup.hStdOutput = nothing;
        startup.hStdError = nothing;
        PROCESS_INFORMATION process = {};
        std::vector<wchar_t> line(command.begin(), command.end());
        line.push_back(0);
        ASSERT_TRUE(CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, folder.path().c_str(),
                                   &startup, &process))
            << GetLastError();
        const DWORD waited = WaitForSingleObject(started, 60000);
        Sleep(std::uniform_int_distribution<DWORD>(0, 40)(random));
        TerminateProcess(process.hProcess, 9);
        WaitForSingleObject(process.hProcess, INFINITE);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        ASSERT_EQ(WAIT_OBJECT_0, waited) << "the child never saved";

        if (folder.exists(name + L".saving"))
            ++killedMidSave;
        P<IValueStore> store;
        const std::string error = test::errorOf([&] { store = test::openStore(folder.uriOf(name), kValueStoreRead); });
        ASSERT_EQ("no error", error) << "round " << round;
        ASSERT_TRUE(store);
        const int n = saveNumberOf(store->getString(String(L"payload"), String(L"")));
        ASSERT_GE(n, previous) << "round " << round << ": the file holds no whole save";
        previous = n;
    }
    SetEnvironmentVariableW(kPathVariable, nullptr);
    SetEnvironmentVariableW(kEventVariable, nullptr);
    CloseHandle(nothing);
    CloseHandle(started);
    std::printf("%d saves in %d rounds, %d rounds killed while a new file was being written\n", previous, rounds,
                killedMidSave);
}

INSTANTIATE_TEST_SUITE_P(Stores, SaveKillTest, ::testing::Values(L"kill.xml", L"kill.json"),
                         [](const ::testing::TestParamInfo<const wchar_t*>& info) {
                             return std::string(info.param[5] == L'x' ? "Xml" : "Json");
                         });

}  // namespace
}  // namespace kavu
