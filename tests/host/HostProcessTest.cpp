// tarvelo.dll as a guest in a host's process: a frame thread that never pumps, a thread with a message
// loop of its own, a broadcast from elsewhere and an unload from the main thread must neither hang,
// rob nor crash the host. The frame road makes no window on the host's threads, and a "uri" may be a
// Windows path.
#include <gtest/gtest.h>

#include <windows.h>

#include <optional>
#include <string>

#include "core/win32/CScopedHandle.h"
#include "filter/TarveloLoader.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"

namespace {

using kavu::test::TempFolder;
using kavu::win32::CScopedHandle;
using tarvelo::fileUriOf;
using tarvelo::utf8Of;

const wchar_t kChildVariable[] = L"TARVELO_HOST_PROCESS_CHILD";

// One frame of a new instance on the calling thread; the frame's result, and its text in *error.
int frameOf(const tarvelo::TarveloLoader& library, const std::string& uri, std::string* error = nullptr) {
    void* instance = nullptr;
    if (library.initInfoStore(&instance) != 0)
        return -2;
    library.setParam(instance, "uri", uri.c_str());
    library.setParam(instance, "width", "64");
    library.setParam(instance, "height", "32");
    void* data = nullptr;
    int stride = 0;
    const int result = library.beginReadFrame(instance, 1.5, &data, &stride);
    if (error)
        *error = library.getLastError(instance);
    library.releaseInfoStore(instance);
    return result;
}

const char kSubtitle[] = "1\r\n00:00:01,000 --> 00:00:02,000\r\nWords\r\n\r\n";

BOOL CALLBACK countFrameworkWindow(HWND window, LPARAM count) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    if (lstrcmpW(name, L"kavu.win32.CMessageWindow.WindowClass") == 0)
        ++*reinterpret_cast<int*>(count);
    return TRUE;
}

// The framework's hidden windows that belong to the thread.
int frameworkWindowsOf(DWORD thread) {
    int count = 0;
    EnumThreadWindows(thread, &countFrameworkWindow, reinterpret_cast<LPARAM>(&count));
    return count;
}

// A thread that asks for a frame of a missing file and then waits, never pumping, until it is let go;
// it takes its waiting messages before it ends.
struct IdleFrameThread {
    const tarvelo::TarveloLoader* library;
    std::string uri;
    CScopedHandle framed{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    CScopedHandle release{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    int result = 0;
    std::string error;
    int windows = -1;

    IdleFrameThread(const tarvelo::TarveloLoader* frameLibrary, const std::string& frameUri)
        : library(frameLibrary), uri(frameUri) {}
};

DWORD WINAPI frameThenWait(void* data) {
    auto* plan = static_cast<IdleFrameThread*>(data);
    plan->result = frameOf(*plan->library, plan->uri, &plan->error);
    plan->windows = frameworkWindowsOf(GetCurrentThreadId());
    SetEvent(plan->framed.get());
    WaitForSingleObject(plan->release.get(), INFINITE);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&message);
    return 0;
}

BOOL CALLBACK sendToOwnWindow(HWND window, LPARAM message) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == GetCurrentProcessId())
        SendMessageW(window, static_cast<UINT>(message), 0, 0);
    return TRUE;
}

// A broadcast to this process's top-level windows: other test programs share the session, and a
// window of theirs that does not pump at that moment is none of this process's doing.
DWORD WINAPI broadcast(void*) {
    EnumWindows(&sendToOwnWindow, static_cast<LPARAM>(RegisterWindowMessageW(L"tarvelo host test broadcast")));
    return 0;
}

class HostProcess : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(library.hasFrameFunctions()) << "tarvelo.dll or one of its exports is missing";
    }

    tarvelo::TarveloLoader library;
    TempFolder folder;
};

TEST_F(HostProcess, AFrameThreadThatNeverPumpsBlocksNoBroadcast) {
    IdleFrameThread plan(&library, fileUriOf(folder.pathOf(L"missing.srt")));
    const CScopedHandle frameThread(CreateThread(nullptr, 0, &frameThenWait, &plan, 0, nullptr));
    ASSERT_TRUE(frameThread);
    ASSERT_EQ(WaitForSingleObject(plan.framed.get(), 30000), WAIT_OBJECT_0);
    EXPECT_EQ(plan.result, -1);
    EXPECT_NE(plan.error.find("was not found"), std::string::npos) << plan.error;
    EXPECT_EQ(plan.windows, 0) << "a file error made windows on the host's thread";

    // A broadcast waits for every top-level window; one of ours on a thread that does not pump
    // would hold it for as long as that thread sleeps.
    const CScopedHandle broadcaster(CreateThread(nullptr, 0, &broadcast, nullptr, 0, nullptr));
    ASSERT_TRUE(broadcaster);
    EXPECT_EQ(WaitForSingleObject(broadcaster.get(), 5000), WAIT_OBJECT_0) << "the broadcast hangs";

    SetEvent(plan.release.get());
    WaitForSingleObject(frameThread.get(), INFINITE);
    WaitForSingleObject(broadcaster.get(), INFINITE);
}

// A host thread's own message loop, fed by another thread, asks for frames between its messages.
struct LoopingHost {
    const tarvelo::TarveloLoader* library;
    std::string missingUri;
    std::string existingUri;
    CScopedHandle ready{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    int received = 0;
    int frameFailures = 0;
    int windows = 0;
};

const UINT kHostMessage = WM_APP + 21;
const int kPostedMessages = 20000;

DWORD WINAPI runHostLoop(void* data) {
    auto* host = static_cast<LoopingHost*>(data);
    MSG message;
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
    SetEvent(host->ready.get());
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (message.message != kHostMessage || message.hwnd)
            continue;
        ++host->received;
        if (host->received % 1000 == 1) {
            host->frameFailures += frameOf(*host->library, host->missingUri) != -1;
            host->frameFailures += frameOf(*host->library, host->existingUri) != 0;
            host->windows += frameworkWindowsOf(GetCurrentThreadId());
        }
        if (host->received == kPostedMessages)
            PostQuitMessage(0);
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}

TEST_F(HostProcess, AThreadWithItsOwnLoopGetsEveryMessagePostedToIt) {
    folder.write(L"loop.srt", kSubtitle);
    LoopingHost host;
    host.library = &library;
    host.missingUri = fileUriOf(folder.pathOf(L"missing.srt"));
    host.existingUri = fileUriOf(folder.pathOf(L"loop.srt"));
    DWORD hostThreadId = 0;
    const CScopedHandle hostThread(CreateThread(nullptr, 0, &runHostLoop, &host, 0, &hostThreadId));
    ASSERT_TRUE(hostThread);
    ASSERT_EQ(WaitForSingleObject(host.ready.get(), 30000), WAIT_OBJECT_0);
    // In bursts, so that the host's queue runs empty now and then, as a timer needs to tick.
    for (int i = 0; i < kPostedMessages; ++i) {
        while (!PostThreadMessageW(hostThreadId, kHostMessage, static_cast<WPARAM>(i), 0))
            Sleep(1);
        if (i % 500 == 499)
            Sleep(2);
    }
    ASSERT_EQ(WaitForSingleObject(hostThread.get(), 120000), WAIT_OBJECT_0) << host.received << " messages arrived";
    EXPECT_EQ(host.received, kPostedMessages);
    EXPECT_EQ(host.frameFailures, 0);
    EXPECT_EQ(host.windows, 0);
}

TEST_F(HostProcess, AUriParameterMayBeAWindowsPath) {
    folder.write(L"windows path.srt", kSubtitle);
    const std::wstring existing = folder.pathOf(L"windows path.srt");
    std::string error;
    EXPECT_EQ(frameOf(library, utf8Of(existing), &error), 0) << error;
    EXPECT_EQ(frameOf(library, fileUriOf(existing), &error), 0) << "a URI reads as before: " << error;

    const std::wstring missing = folder.pathOf(L"gone.srt");
    EXPECT_EQ(frameOf(library, utf8Of(missing), &error), -1);
    EXPECT_NE(error.find("The file '" + utf8Of(missing) + "' was not found."), std::string::npos) << error;
}

// The child's part: the main thread unloads the library while a frame thread that asked for a missing
// file still lives, then that thread pumps. Nothing of the library may run after it has gone.
TEST(HostProcessChild, UnloadsWhileAFrameThreadLives) {
    if (kavu::test::environmentValue(kChildVariable).empty())
        GTEST_SKIP() << "runs in the child process of HostProcess.TheMainThreadUnloadsTheLibrary";
    TempFolder folder;
    std::optional<tarvelo::TarveloLoader> library(std::in_place);
    ASSERT_TRUE(library->hasFrameFunctions());
    IdleFrameThread plan(&*library, fileUriOf(folder.pathOf(L"missing.srt")));
    const CScopedHandle frameThread(CreateThread(nullptr, 0, &frameThenWait, &plan, 0, nullptr));
    ASSERT_TRUE(frameThread);
    ASSERT_EQ(WaitForSingleObject(plan.framed.get(), 30000), WAIT_OBJECT_0);
    // The loader is the library's one owner: its end is the unload.
    library.reset();
    EXPECT_EQ(GetModuleHandleW(L"tarvelo.dll"), nullptr);
    // Let the thread go; its end destroys whatever windows it owns, which would reach their procedure.
    SetEvent(plan.release.get());
    EXPECT_EQ(WaitForSingleObject(frameThread.get(), 30000), WAIT_OBJECT_0);
}

TEST(HostProcessUnload, TheMainThreadUnloadsTheLibraryWhileAFrameThreadLives) {
    const kavu::test::ChildResult child = kavu::test::runThisProgram(L"HostProcessChild.*", {{kChildVariable, L"1"}});
    ASSERT_TRUE(child.started) << "CreateProcessW failed with " << child.startError;
    EXPECT_EQ(child.exitCode, 0u) << child.output;
}

}  // namespace
