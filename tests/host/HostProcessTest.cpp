// tarvelo.dll as a guest in a host's process: a frame thread that never pumps, a thread with a message
// loop of its own, a broadcast from elsewhere and an unload from the main thread must neither hang,
// rob nor crash the host. The frame road makes no window on the host's threads, and a "uri" may be a
// Windows path.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "filter/TarveloLoader.h"
#include "filter/tarvelo.h"
#include "tests/support/ChildProcess.h"

namespace {

using tarvelo::fileUriOf;
using tarvelo::utf8Of;

const wchar_t kChildVariable[] = L"TARVELO_HOST_PROCESS_CHILD";

template <typename Fn>
Fn exportOf(HMODULE dll, const char* name) {
    return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(GetProcAddress(dll, name)));
}

// The exports these tests call, from a library loaded for the test.
struct Exports {
    HMODULE dll = nullptr;
    qfilter_initInfoStore_fn initInfoStore = nullptr;
    qfilter_releaseInfoStore_fn releaseInfoStore = nullptr;
    qfilter_setParam_fn setParam = nullptr;
    qfilter_beginReadFrame_fn beginReadFrame = nullptr;
    qfilter_getLastError_fn getLastError = nullptr;

    bool load() {
        dll = LoadLibraryW(L"tarvelo.dll");
        if (!dll)
            return false;
        initInfoStore = exportOf<qfilter_initInfoStore_fn>(dll, "qfilter_initInfoStore");
        releaseInfoStore = exportOf<qfilter_releaseInfoStore_fn>(dll, "qfilter_releaseInfoStore");
        setParam = exportOf<qfilter_setParam_fn>(dll, "qfilter_setParam");
        beginReadFrame = exportOf<qfilter_beginReadFrame_fn>(dll, "qfilter_beginReadFrame");
        getLastError = exportOf<qfilter_getLastError_fn>(dll, "qfilter_getLastError");
        return initInfoStore && releaseInfoStore && setParam && beginReadFrame && getLastError;
    }

    // One frame of a new instance on the calling thread; the frame's result, and its text in *error.
    int frameOf(const std::string& uri, std::string* error = nullptr) const {
        void* instance = nullptr;
        if (initInfoStore(&instance) != 0)
            return -2;
        setParam(instance, "uri", uri.c_str());
        setParam(instance, "width", "64");
        setParam(instance, "height", "32");
        void* data = nullptr;
        int stride = 0;
        const int result = beginReadFrame(instance, 1.5, &data, &stride);
        if (error)
            *error = getLastError(instance);
        releaseInfoStore(instance);
        return result;
    }
};

std::wstring tempPathOf(const wchar_t* name) {
    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    return std::wstring(folder) + L"tarvelo-host-" + std::to_wstring(GetCurrentProcessId()) + L"-" + name;
}

const char kSubtitle[] = "1\r\n00:00:01,000 --> 00:00:02,000\r\nWords\r\n\r\n";

// A subtitle file below the temporary folder, removed at the end of the scope.
class SubtitleFile {
public:
    explicit SubtitleFile(const wchar_t* name) : m_path(tempPathOf(name)) {
        HANDLE file = CreateFileW(m_path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD written = 0;
        if (file != INVALID_HANDLE_VALUE) {
            WriteFile(file, kSubtitle, sizeof kSubtitle - 1, &written, nullptr);
            CloseHandle(file);
        }
    }
    ~SubtitleFile() { DeleteFileW(m_path.c_str()); }
    SubtitleFile(const SubtitleFile&) = delete;
    SubtitleFile& operator=(const SubtitleFile&) = delete;

    const std::wstring& path() const { return m_path; }

private:
    std::wstring m_path;
};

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
    const Exports* exports;
    std::string uri;
    HANDLE framed;
    HANDLE release;
    int result = 0;
    std::string error;
    int windows = -1;

    IdleFrameThread(const Exports* frameExports, const std::string& frameUri)
        : exports(frameExports),
          uri(frameUri),
          framed(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
          release(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
};

DWORD WINAPI frameThenWait(void* data) {
    auto* plan = static_cast<IdleFrameThread*>(data);
    plan->result = plan->exports->frameOf(plan->uri, &plan->error);
    plan->windows = frameworkWindowsOf(GetCurrentThreadId());
    SetEvent(plan->framed);
    WaitForSingleObject(plan->release, INFINITE);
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
    void SetUp() override { ASSERT_TRUE(exports.load()) << "tarvelo.dll or one of its exports is missing"; }
    void TearDown() override {
        if (exports.dll)
            FreeLibrary(exports.dll);
    }

    Exports exports;
};

TEST_F(HostProcess, AFrameThreadThatNeverPumpsBlocksNoBroadcast) {
    IdleFrameThread plan(&exports, fileUriOf(tempPathOf(L"missing.srt")));
    HANDLE frameThread = CreateThread(nullptr, 0, &frameThenWait, &plan, 0, nullptr);
    ASSERT_NE(frameThread, nullptr);
    ASSERT_EQ(WaitForSingleObject(plan.framed, 30000), WAIT_OBJECT_0);
    EXPECT_EQ(plan.result, -1);
    EXPECT_NE(plan.error.find("was not found"), std::string::npos) << plan.error;
    EXPECT_EQ(plan.windows, 0) << "a file error made windows on the host's thread";

    // A broadcast waits for every top-level window; one of ours on a thread that does not pump
    // would hold it for as long as that thread sleeps.
    HANDLE broadcaster = CreateThread(nullptr, 0, &broadcast, nullptr, 0, nullptr);
    ASSERT_NE(broadcaster, nullptr);
    EXPECT_EQ(WaitForSingleObject(broadcaster, 5000), WAIT_OBJECT_0) << "the broadcast hangs";

    SetEvent(plan.release);
    WaitForSingleObject(frameThread, INFINITE);
    WaitForSingleObject(broadcaster, INFINITE);
    for (HANDLE handle : {frameThread, broadcaster, plan.framed, plan.release})
        CloseHandle(handle);
}

// A host thread's own message loop, fed by another thread, asks for frames between its messages.
struct LoopingHost {
    const Exports* exports;
    std::string missingUri;
    std::string existingUri;
    HANDLE ready;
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
    SetEvent(host->ready);
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (message.message != kHostMessage || message.hwnd)
            continue;
        ++host->received;
        if (host->received % 1000 == 1) {
            host->frameFailures += host->exports->frameOf(host->missingUri) != -1;
            host->frameFailures += host->exports->frameOf(host->existingUri) != 0;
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
    SubtitleFile existing(L"loop.srt");
    LoopingHost host = {&exports, fileUriOf(tempPathOf(L"missing.srt")), fileUriOf(existing.path()),
                        CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    DWORD hostThreadId = 0;
    HANDLE hostThread = CreateThread(nullptr, 0, &runHostLoop, &host, 0, &hostThreadId);
    ASSERT_NE(hostThread, nullptr);
    ASSERT_EQ(WaitForSingleObject(host.ready, 30000), WAIT_OBJECT_0);
    // In bursts, so that the host's queue runs empty now and then, as a timer needs to tick.
    for (int i = 0; i < kPostedMessages; ++i) {
        while (!PostThreadMessageW(hostThreadId, kHostMessage, static_cast<WPARAM>(i), 0))
            Sleep(1);
        if (i % 500 == 499)
            Sleep(2);
    }
    ASSERT_EQ(WaitForSingleObject(hostThread, 120000), WAIT_OBJECT_0) << host.received << " messages arrived";
    CloseHandle(hostThread);
    CloseHandle(host.ready);
    EXPECT_EQ(host.received, kPostedMessages);
    EXPECT_EQ(host.frameFailures, 0);
    EXPECT_EQ(host.windows, 0);
}

TEST_F(HostProcess, AUriParameterMayBeAWindowsPath) {
    SubtitleFile existing(L"windows path.srt");
    std::string error;
    EXPECT_EQ(exports.frameOf(utf8Of(existing.path()), &error), 0) << error;
    EXPECT_EQ(exports.frameOf(fileUriOf(existing.path()), &error), 0) << "a URI reads as before: " << error;

    const std::wstring missing = tempPathOf(L"gone.srt");
    EXPECT_EQ(exports.frameOf(utf8Of(missing), &error), -1);
    EXPECT_NE(error.find("The file '" + utf8Of(missing) + "' was not found."), std::string::npos) << error;
}

// The child's part: the main thread unloads the library while a frame thread that asked for a missing
// file still lives, then that thread pumps. Nothing of the library may run after it has gone.
TEST(HostProcessChild, UnloadsWhileAFrameThreadLives) {
    if (kavu::testing::environmentValue(kChildVariable).empty())
        GTEST_SKIP() << "runs in the child process of HostProcess.TheMainThreadUnloadsTheLibrary";
    Exports exports;
    ASSERT_TRUE(exports.load());
    IdleFrameThread plan(&exports, fileUriOf(tempPathOf(L"missing.srt")));
    HANDLE frameThread = CreateThread(nullptr, 0, &frameThenWait, &plan, 0, nullptr);
    ASSERT_NE(frameThread, nullptr);
    ASSERT_EQ(WaitForSingleObject(plan.framed, 30000), WAIT_OBJECT_0);
    ASSERT_TRUE(FreeLibrary(exports.dll));
    EXPECT_EQ(GetModuleHandleW(L"tarvelo.dll"), nullptr);
    // Let the thread go; its end destroys whatever windows it owns, which would reach their procedure.
    SetEvent(plan.release);
    EXPECT_EQ(WaitForSingleObject(frameThread, 30000), WAIT_OBJECT_0);
    CloseHandle(frameThread);
}

TEST(HostProcessUnload, TheMainThreadUnloadsTheLibraryWhileAFrameThreadLives) {
    const kavu::testing::ChildResult child =
        kavu::testing::runThisProgram(L"HostProcessChild.*", {{kChildVariable, L"1"}});
    ASSERT_TRUE(child.started) << "CreateProcessW failed with " << child.startError;
    EXPECT_EQ(child.exitCode, 0u) << child.output;
}

}  // namespace
