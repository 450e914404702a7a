/*
 * Tests CMessageWindow with real windows: their class and style, the order in which listeners are
 * called, destruction from several sides and errors raised by listeners. The listeners here react
 * to one probe message, and most of them write to a log that the test then compares. A sent
 * message is handled before SendMessageW returns, while a posted one waits until the test pumps or
 * dispatches it, so the tests use both ways. Windows belong to the thread that created them, and
 * the window class is shared by the whole process, which is why some tests look at threads and at
 * windows left by other tests.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "core/errors/CError.h"
#include "core/globals/LoadTimeGlobals.h"
#include "core/object/CObject.h"
#include "core/object/New.h"
#include "core/object/P.h"
#include "core/win32/CScopedHandle.h"
#include "system/win32/CMessageWindow.h"
#include "tests/support/StringText.h"
#include "tests/system/win32/MessagePump.h"

namespace kavu {
namespace win32 {
namespace {

using kavu::test::narrow;

// Lies in the range that Windows leaves to the window class, so the listeners can tell it from the
// messages the system sends.
const UINT kProbe = WM_USER + 7;

// Records which listener saw which message, in call order.
class CRecordingListener : public CObject, public virtual CMessageWindow::IMessageListener {
public:
    // Keeps the bare pointer, so the log must outlive the listener; the tests declare the log
    // first.
    CRecordingListener(std::vector<std::string>* log, const char* name) : m_log(log), m_name(name) {}
    void onMessage(UINT message, WPARAM wParam, LPARAM) override {
        if (message == kProbe)
            m_log->push_back(m_name + ":" + std::to_string(wParam));
    }

private:
    std::vector<std::string>* m_log;
    std::string m_name;
};

// Removes itself (and optionally another listener) when it sees the probe.
class CSelfRemovingListener : public CObject, public virtual CMessageWindow::IMessageListener {
public:
    CSelfRemovingListener(CMessageWindow* window, std::vector<std::string>* log, IMessageListener* alsoRemove)
        : m_window(window), m_log(log), m_alsoRemove(alsoRemove) {}
    void onMessage(UINT message, WPARAM, LPARAM) override {
        if (message != kProbe)
            return;
        m_log->push_back("remover");
        // m_alsoRemove is read after this call, so the object must survive its own removal; the P
        // held by the test keeps it alive.
        m_window->removeMessageListener(this);
        if (m_alsoRemove)
            m_window->removeMessageListener(m_alsoRemove);
    }

private:
    CMessageWindow* m_window;
    std::vector<std::string>* m_log;
    IMessageListener* m_alsoRemove;
};

class CThrowingListener : public CObject, public virtual CMessageWindow::IMessageListener {
public:
    // Messages other than the probe pass quietly, so an error can be traced to one known call.
    void onMessage(UINT message, WPARAM, LPARAM) override {
        if (message == kProbe)
            throw CError(String("raised by a listener"));
    }
};

std::wstring classNameOf(HWND window) {
    // Zeroed, so a failed call gives an empty string, which matches no class name compared here.
    wchar_t name[128] = {};
    GetClassNameW(window, name, 128);
    return name;
}

HINSTANCE moduleOfTheFramework() {
    return GetModuleHandleW(nullptr);
}

// EnumWindows lists the top-level windows of other processes too, so the process id is checked
// before the class. The count travels as a pointer inside the LPARAM.
BOOL CALLBACK countWindowOfTheClass(HWND window, LPARAM count) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == GetCurrentProcessId() && classNameOf(window) == L"kavu.win32.CMessageWindow.WindowClass")
        ++*reinterpret_cast<int*>(count);
    // TRUE continues the enumeration; FALSE would end it at the first window.
    return TRUE;
}

// Windows of the class in this process: other tests of the program may keep some (the system object).
int windowsOfTheClass() {
    // EnumWindows does not list message-only windows. The count works because these windows are
    // hidden pop-ups, which are top-level.
    int count = 0;
    EnumWindows(&countWindowOfTheClass, reinterpret_cast<LPARAM>(&count));
    return count;
}

// Thread procedure that drops the reference the test has detached. If it is the last one,
// destruction starts on this thread and not on the one that owns the window.
DWORD WINAPI releaseOnThisThread(void* object) {
    static_cast<CMessageWindow*>(object)->release();
    return 0;
}

bool classIsRegistered() {
    WNDCLASSW info;
    return GetClassInfoW(moduleOfTheFramework(), L"kavu.win32.CMessageWindow.WindowClass", &info) != FALSE;
}

int loadTimeRowIndex(const char* name) {
    for (int i = 0; i < getLoadTimeRowCount(); ++i) {
        if (std::string(getLoadTimeRowName(i)) == name)
            return i;
    }
    // No row has this index, so a missing class name row fails the first comparison of the test
    // below: -1 is not greater than any result of this function.
    return -1;
}

TEST(MessageWindowTest, TheClassNameIsBuiltAtLoadBetweenTheCreationMutexAndTheCaseTables) {
    const int row = loadTimeRowIndex("message window class name");
    EXPECT_GT(row, loadTimeRowIndex("global creation mutex"));
    EXPECT_LT(row, loadTimeRowIndex("Unicode case tables"));
    EXPECT_EQ(narrow(CMessageWindow::s_windowClassName), "kavu.win32.CMessageWindow.WindowClass");
}

TEST(MessageWindowTest, IsAHiddenPopUpOfTheFrameworkClass) {
    P<CMessageWindow> window = CMessageWindow::create();
    ASSERT_NE(window->getHandle(), nullptr);
    EXPECT_EQ(classNameOf(window->getHandle()), L"kavu.win32.CMessageWindow.WindowClass");
    EXPECT_FALSE(IsWindowVisible(window->getHandle()));
    EXPECT_NE(GetWindowLongW(window->getHandle(), GWL_STYLE) & WS_POPUP, 0);
    EXPECT_EQ(GetWindowThreadProcessId(window->getHandle(), nullptr), GetCurrentThreadId());
    // Registered for the module that holds the code, which is this program here.
    EXPECT_EQ(reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(window->getHandle(), GWLP_HINSTANCE)),
              moduleOfTheFramework());
}

TEST(MessageWindowTest, ListenersHearEveryMessageNewestFirstAndTwiceWhenAddedTwice) {
    std::vector<std::string> log;
    P<CMessageWindow> window = CMessageWindow::create();
    P<CRecordingListener> first = New<CRecordingListener>(&log, "first");
    P<CRecordingListener> second = New<CRecordingListener>(&log, "second");
    window->addMessageListener(first);
    window->addMessageListener(second);
    window->addMessageListener(first);

    // On the window's own thread SendMessageW calls the window procedure directly, so the entries
    // for 1 are logged before the entries for 2, which wait for the pump. The list is first,
    // second, first and is walked from its end.
    SendMessageW(window->getHandle(), kProbe, 1, 0);
    ASSERT_TRUE(window->postMessage(kProbe, 2, 0));
    test::pumpWaiting();
    EXPECT_EQ(log, (std::vector<std::string>{"first:1", "second:1", "first:1", "first:2", "second:2", "first:2"}));

    log.clear();
    // Each call takes out one entry. first was added twice, so two removals succeed and the third
    // finds nothing.
    EXPECT_TRUE(window->removeMessageListener(first));
    EXPECT_TRUE(window->removeMessageListener(first));
    EXPECT_FALSE(window->removeMessageListener(first));
    SendMessageW(window->getHandle(), kProbe, 3, 0);
    EXPECT_EQ(log, std::vector<std::string>{"second:3"});
    // Locals are released in reverse order, the listener before the window. Off the list, it is
    // not called for the messages that closing the window brings.
    window->removeMessageListener(second);
}

TEST(MessageWindowTest, ListenersBelowOneThatRemovesItselfStillHearTheMessage) {
    std::vector<std::string> log;
    P<CMessageWindow> window = CMessageWindow::create();
    P<CRecordingListener> oldest = New<CRecordingListener>(&log, "oldest");
    P<CRecordingListener> middle = New<CRecordingListener>(&log, "middle");
    window->addMessageListener(oldest);
    window->addMessageListener(middle);
    // Removing itself and the one below it leaves one entry: index 1 is then past the end and skipped.
    P<CSelfRemovingListener> remover = New<CSelfRemovingListener>(window.get(), &log, middle.get());
    window->addMessageListener(remover);

    SendMessageW(window->getHandle(), kProbe, 1, 0);
    // The walk starts at index 2 with the remover, skips index 1 and reaches oldest at index 0.
    // middle misses the message although it was listed when the message arrived.
    EXPECT_EQ(log, (std::vector<std::string>{"remover", "oldest:1"}));
    window->removeMessageListener(oldest);
}

TEST(MessageWindowTest, ReturnsTheDefaultProcedureResultWithOrWithoutListeners) {
    std::vector<std::string> log;
    P<CMessageWindow> window = CMessageWindow::create();
    HWND handle = window->getHandle();
    EXPECT_TRUE(SendMessageW(handle, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"four")));
    EXPECT_EQ(SendMessageW(handle, WM_GETTEXTLENGTH, 0, 0), 4);
    P<CRecordingListener> listener = New<CRecordingListener>(&log, "l");
    window->addMessageListener(listener);
    // onMessage returns nothing, so a listener cannot change the result: the default procedure
    // still answers 4, the length of "four". The direct handleMessage call below gives the same.
    EXPECT_EQ(SendMessageW(handle, WM_GETTEXTLENGTH, 0, 0), 4);
    EXPECT_EQ(window->handleMessage(WM_GETTEXTLENGTH, 0, 0), 4);
    window->removeMessageListener(listener);
}

TEST(MessageWindowTest, MoreWindowsOfTheClassCoexistAndTheLastOneUnregistersIt) {
    if (windowsOfTheClass() != 0)
        GTEST_SKIP() << "windows of the class made by other tests keep it registered";
    P<CMessageWindow> first = CMessageWindow::create();
    P<CMessageWindow> second = CMessageWindow::create();
    ASSERT_NE(second->getHandle(), nullptr);
    EXPECT_NE(first->getHandle(), second->getHandle());
    // Drops the only reference, which destroys the first window while the second still needs the
    // class.
    first = nullptr;
    EXPECT_TRUE(classIsRegistered());
    second = nullptr;
    // Gone with its last window, so a library that unloads leaves no class pointing into its code.
    EXPECT_FALSE(classIsRegistered());
    // Creating a window after the class is gone must register it afresh.
    P<CMessageWindow> third = CMessageWindow::create();
    EXPECT_TRUE(classIsRegistered());
    EXPECT_NE(third->getHandle(), nullptr);
}

TEST(MessageWindowTest, AfterDestructionMessagesToTheOldHandleReachNobody) {
    std::vector<std::string> log;
    P<CRecordingListener> listener = New<CRecordingListener>(&log, "l");
    P<CMessageWindow> window = CMessageWindow::create();
    window->addMessageListener(listener);
    HWND handle = window->getHandle();
    // The listener is still on the list when the window goes, so an empty log at the end shows
    // that nothing reaches it through the old handle.
    window = nullptr;
    EXPECT_FALSE(IsWindow(handle));
    EXPECT_FALSE(PostMessageW(handle, kProbe, 1, 0));
    SendMessageW(handle, kProbe, 2, 0);
    test::pumpWaiting();
    EXPECT_TRUE(log.empty());
}

TEST(MessageWindowTest, AWindowDestroyedFromOutsideForgetsItsHandle) {
    P<CMessageWindow> owner = CMessageWindow::create();
    // The constructor takes the owner's handle, which ties the lifetime of the second window to
    // the first.
    P<CMessageWindow> owned = New<CMessageWindow>(owner->getHandle());
    EXPECT_EQ(GetWindow(owned->getHandle(), GW_OWNER), owner->getHandle());
    // Destroying an owner destroys the windows it owns.
    DestroyWindow(owner->getHandle());
    // Both objects still exist here, but their windows are gone, so each must have cleared its
    // handle while its window was being destroyed.
    EXPECT_EQ(owner->getHandle(), nullptr);
    EXPECT_EQ(owned->getHandle(), nullptr);
    // PostMessageW with a null window posts to the calling thread's queue and can succeed, so the
    // lost handle must be reported as a failure instead.
    EXPECT_FALSE(owned->postMessage(kProbe, 0, 0));
}

TEST(MessageWindowTest, AWindowReleasedOnAnotherThreadClosesWhenItsThreadPumps) {
    P<CMessageWindow> window = CMessageWindow::create();
    HWND handle = window->getHandle();
    // Gives up the reference without releasing it; the worker thread releases it in its place.
    CMessageWindow* raw = window.detach();
    const win32::CScopedHandle thread(CreateThread(nullptr, 0, &releaseOnThisThread, raw, 0, nullptr));
    ASSERT_TRUE(thread);
    // This thread handles no messages while it waits, so the release has to finish without an
    // answer from it. DestroyWindow works on the creating thread alone, hence the window still
    // exists afterwards.
    WaitForSingleObject(thread.get(), INFINITE);
    EXPECT_TRUE(IsWindow(handle));
    EXPECT_TRUE(test::pumpUntil([&] { return !IsWindow(handle); }));
}

TEST(MessageWindowTest, AnErrorOfAListenerLeavesThroughDispatchOnly) {
    P<CMessageWindow> window = CMessageWindow::create();
    P<CThrowingListener> listener = New<CThrowingListener>();
    window->addMessageListener(listener);
    // Sent messages come back through SendMessageW, which no C++ error may cross: the error stays
    // with the window and the call returns.
    EXPECT_EQ(SendMessageW(window->getHandle(), WM_GETTEXTLENGTH, 0, 0), 0);
    SendMessageW(window->getHandle(), kProbe, 0, 0);

    ASSERT_TRUE(window->postMessage(kProbe, 0, 0));
    MSG message;
    // Takes exactly the probe out of the queue and leaves other messages there, so the dispatch
    // below handles the message that raises.
    ASSERT_TRUE(PeekMessageW(&message, window->getHandle(), kProbe, kProbe, PM_REMOVE));
    try {
        CMessageWindow::dispatch(message);
        ADD_FAILURE() << "the listener's error did not leave dispatch";
    } catch (const CError& error) {
        EXPECT_EQ(std::string(error.what()), "raised by a listener");
    }
    // Taken: the next dispatch of a message that raises nothing returns normally.
    window->removeMessageListener(listener);
    ASSERT_TRUE(window->postMessage(kProbe, 0, 0));
    ASSERT_TRUE(PeekMessageW(&message, window->getHandle(), kProbe, kProbe, PM_REMOVE));
    // The probe has raised twice, once sent and once dispatched, with one catch. This dispatch
    // shows that neither error is still kept by the window.
    EXPECT_NO_THROW(CMessageWindow::dispatch(message));
}

}  // namespace
}  // namespace win32
}  // namespace kavu
