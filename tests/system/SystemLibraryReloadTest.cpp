// A library built over the framework makes its own system object, whose hidden windows belong to a
// window class of that library. Unloading the library must take the windows and the class with it,
// so that the library can be loaded and used again in the same process; and while the windows live
// on a thread other than the unloading one, the library must stay loaded, since their messages run
// its code.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "core/win32/CScopedHandle.h"
#include "tests/support/ChildProcess.h"

namespace {

using kavu::win32::CScopedHandle;

using MissingFileText = int (*)(const char* uriText, wchar_t* buffer, int capacity);
using MakeSystem = int (*)();

const wchar_t kChildVariable[] = L"KAVU_SYSTEM_PROBE_CHILD";

template <typename Fn>
Fn exportOf(HMODULE library, const char* name) {
    return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(GetProcAddress(library, name)));
}

struct WindowsOfModule {
    HINSTANCE module;
    int count;
};

BOOL CALLBACK countWindowOfModule(HWND window, LPARAM data) {
    auto* search = reinterpret_cast<WindowsOfModule*>(data);
    wchar_t name[128] = {};
    GetClassNameW(window, name, 128);
    // Nothing here may throw: this runs inside EnumThreadWindows.
    if (lstrcmpW(name, L"kavu.win32.CMessageWindow.WindowClass") == 0 &&
        reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(window, GWLP_HINSTANCE)) == search->module)
        ++search->count;
    return TRUE;
}

// The framework's windows on the thread that belong to the module.
int windowsOf(HINSTANCE module, DWORD thread = GetCurrentThreadId()) {
    WindowsOfModule search = {module, 0};
    EnumThreadWindows(thread, &countWindowOfModule, reinterpret_cast<LPARAM>(&search));
    return search.count;
}

TEST(SystemLibraryReloadTest, TheLibraryWorksAgainAfterBeingUnloaded) {
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE("load " + std::to_string(round));
        HMODULE library = LoadLibraryW(L"systemprobe.dll");
        ASSERT_NE(library, nullptr) << "LoadLibraryW failed with " << GetLastError();
        const auto missingFileText = exportOf<MissingFileText>(library, "systemProbeMissingFileText");
        const auto makeSystem = exportOf<MakeSystem>(library, "systemProbeMakeSystem");
        ASSERT_NE(missingFileText, nullptr);
        ASSERT_NE(makeSystem, nullptr);

        wchar_t text[256] = {};
        const int length = missingFileText("file:///C:/probe/gone%20away.srt", text, 256);
        EXPECT_EQ(std::wstring(text), L"The file 'C:\\probe\\gone away.srt' was not found.");
        EXPECT_EQ(length, static_cast<int>(std::wstring(text).size()));
        EXPECT_EQ(windowsOf(library), 0) << "an error text makes no system object";
        ASSERT_EQ(makeSystem(), 0);
        // The message window and the work timer, of the library's own class.
        EXPECT_EQ(windowsOf(library), 2);
        WNDCLASSW info;
        EXPECT_TRUE(GetClassInfoW(library, L"kavu.win32.CMessageWindow.WindowClass", &info));

        ASSERT_TRUE(FreeLibrary(library));
        EXPECT_EQ(GetModuleHandleW(L"systemprobe.dll"), nullptr);
        EXPECT_EQ(windowsOf(library), 0) << "the windows went with the library";
        // Nothing that was queued for them may reach the unloaded code.
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
    }
}

struct SystemThread {
    MakeSystem makeSystem = nullptr;
    CScopedHandle made{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    CScopedHandle release{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    int result = -1;
};

// Makes the system object, then waits without pumping until it is let go, and pumps before it
// ends: a message for the windows runs their procedure.
DWORD WINAPI makeSystemThenWait(void* data) {
    auto* plan = static_cast<SystemThread*>(data);
    plan->result = plan->makeSystem();
    SetEvent(plan->made.get());
    WaitForSingleObject(plan->release.get(), INFINITE);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&message);
    return 0;
}

TEST(SystemLibraryThreadChild, UnloadsWhileTheWindowsLiveOnAnotherThread) {
    if (kavu::test::environmentValue(kChildVariable).empty())
        GTEST_SKIP() << "runs in the child process of SystemLibraryReloadTest";
    HMODULE library = LoadLibraryW(L"systemprobe.dll");
    ASSERT_NE(library, nullptr);
    SystemThread plan;
    plan.makeSystem = exportOf<MakeSystem>(library, "systemProbeMakeSystem");
    ASSERT_NE(plan.makeSystem, nullptr);
    DWORD threadId = 0;
    const CScopedHandle thread(CreateThread(nullptr, 0, &makeSystemThenWait, &plan, 0, &threadId));
    ASSERT_TRUE(thread);
    ASSERT_EQ(WaitForSingleObject(plan.made.get(), 30000), WAIT_OBJECT_0);
    ASSERT_EQ(plan.result, 0);
    EXPECT_EQ(windowsOf(library, threadId), 2);

    ASSERT_TRUE(FreeLibrary(library));
    EXPECT_EQ(GetModuleHandleW(L"systemprobe.dll"), library) << "the windows' code went while they live";
    // The thread pumps what was left for its windows, and its end takes them.
    SetEvent(plan.release.get());
    EXPECT_EQ(WaitForSingleObject(thread.get(), 30000), WAIT_OBJECT_0);
    EXPECT_EQ(windowsOf(library, threadId), 0);
}

BOOL CALLBACK postLateMessage(HWND window, LPARAM) {
    PostMessageW(window, WM_USER, 0, 0);
    return TRUE;
}

DWORD WINAPI unloadLibrary(void* library) {
    return FreeLibrary(static_cast<HMODULE>(library)) ? 0 : 1;
}

TEST(SystemLibraryLoadingThreadChild, AnotherThreadUnloadsWhileTheWindowsLiveOnTheLoadingThread) {
    if (kavu::test::environmentValue(kChildVariable).empty())
        GTEST_SKIP() << "runs in the child process of SystemLibraryReloadTest";
    HMODULE library = LoadLibraryW(L"systemprobe.dll");
    ASSERT_NE(library, nullptr);
    const auto makeSystem = exportOf<MakeSystem>(library, "systemProbeMakeSystem");
    ASSERT_NE(makeSystem, nullptr);
    ASSERT_EQ(makeSystem(), 0);
    ASSERT_EQ(windowsOf(library), 2);

    const CScopedHandle thread(CreateThread(nullptr, 0, &unloadLibrary, library, 0, nullptr));
    ASSERT_TRUE(thread);
    ASSERT_EQ(WaitForSingleObject(thread.get(), 30000), WAIT_OBJECT_0);
    DWORD unloaded = 1;
    GetExitCodeThread(thread.get(), &unloaded);
    EXPECT_EQ(unloaded, 0u);
    EXPECT_EQ(GetModuleHandleW(L"systemprobe.dll"), nullptr);
    // What was left for the windows, and a late message, reach no unloaded code; the windows go.
    MSG message;
    for (int round = 0; round < 3; ++round) {
        EnumThreadWindows(GetCurrentThreadId(), &postLateMessage, 0);
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
    }
    EXPECT_EQ(windowsOf(library), 0);
}

TEST(SystemLibraryReloadTest, WindowsOnAnotherThreadKeepTheLibraryLoaded) {
    const kavu::test::ChildResult child =
        kavu::test::runThisProgram(L"SystemLibraryThreadChild.*", {{kChildVariable, L"1"}});
    ASSERT_TRUE(child.started) << "CreateProcessW failed with " << child.startError;
    EXPECT_EQ(child.exitCode, 0u) << child.output;
}

// The loading thread's windows hold no reference (it would keep the library loaded for good), so
// when another thread unloads it, no message for them may reach the unloaded code.
TEST(SystemLibraryReloadTest, AnotherThreadUnloadsWhileTheWindowsLiveOnTheLoadingThread) {
    const kavu::test::ChildResult child =
        kavu::test::runThisProgram(L"SystemLibraryLoadingThreadChild.*", {{kChildVariable, L"1"}});
    ASSERT_TRUE(child.started) << "CreateProcessW failed with " << child.startError;
    EXPECT_EQ(child.exitCode, 0u) << child.output;
}

}  // namespace
