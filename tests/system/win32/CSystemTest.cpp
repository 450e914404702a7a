/*
 * Drives CSystem through its work loop on a real Windows message queue and checks what runs, in
 * which order and on which thread. A tick of the work timer, or a direct call of work, makes a
 * step; the step runs the workers, then the queued actions, then the linked callbacks. The helper
 * classes append their names to a shared log, which the tests compare with the expected order.
 * Tests that call work themselves often turn the timer off first, so that no tick adds a step. The
 * message queue belongs to the thread and outlives each system object, so the fixture drains it
 * between tests.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/errors/CError.h"
#include "core/errors/CInvalidArgError.h"
#include "core/errors/CNoSuchObjectError.h"
#include "core/globals/CGlobalObjFactory.h"
#include "core/object/CObject.h"
#include "core/object/Cast.h"
#include "core/object/New.h"
#include "core/object/P.h"
#include "core/threads/IAction.h"
#include "core/threads/IWorkLoopListener.h"
#include "core/threads/IWorker.h"
#include "core/win32/CScopedHandle.h"
#include "data/uri/CURI.h"
#include "filesystem/IFileSystemManager.h"
#include "system/CCallbackNode.h"
#include "system/ISystem.h"
#include "system/win32/CSystem.h"
#include "system/win32/CWindowTimer.h"
#include "system/win32/IWin32System.h"
#include "tests/filesystem/TestFileSystem.h"
#include "tests/support/StringText.h"
#include "tests/support/TempFolder.h"
#include "tests/system/win32/MessagePump.h"

namespace kavu {
namespace win32 {
namespace {

using kavu::test::narrow;

// What happened, in order, across workers, actions and callbacks.
using Log = std::vector<std::string>;

// Logs its name at each step and counts its runs and its attach and detach calls. The log has no
// lock of its own; the worker writes to it on the thread that runs the steps.
class CRecordingWorker : public CObject, public virtual IWorker {
public:
    CRecordingWorker(Log* log, const char* name, int interval) : m_log(log), m_name(name), m_interval(interval) {}
    void work() override {
        ++runs;
        m_log->push_back(m_name);
    }
    int64_t getLastWorkTime() override { return 0; }
    int getInterval() override { return m_interval; }
    void onAttached(IWorkerManager*) override { ++attached; }
    bool onDetached(IWorkerManager*) override {
        ++detached;
        return true;
    }

    // Also polled by quitOnceTheWorkerRan from another thread, while steps are still raising it.
    int runs = 0;
    int attached = 0;
    int detached = 0;

private:
    Log* m_log;
    std::string m_name;
    int m_interval;
};

// Removes itself from its manager on its first step.
class CSelfRemovingWorker : public CRecordingWorker {
public:
    // The manager is kept as a plain pointer, so it must outlive the worker's last step.
    CSelfRemovingWorker(Log* log, IWorkerManager* manager)
        : CRecordingWorker(log, "self-removing", 0), m_manager(manager) {}
    void work() override {
        CRecordingWorker::work();
        // Called while the manager is still in the middle of running its workers, which is the
        // case under test.
        m_manager->removeWorker(this);
    }

private:
    IWorkerManager* m_manager;
};

// Logs its name when it runs. Given a system, it also queues the follower from inside the running
// step, which shows whether a step picks up actions that arrive during it. A follower must then be
// given, since queueAction refuses null with CInvalidArgError.
class CRecordingAction : public CObject, public virtual IAction {
public:
    CRecordingAction(Log* log, const char* name, ISystem* queueOnRun = nullptr, IAction* follower = nullptr)
        : m_log(log), m_name(name), m_system(queueOnRun), m_follower(follower) {}
    void run() override {
        m_log->push_back(m_name);
        if (m_system)
            m_system->queueAction(m_follower);
    }

private:
    Log* m_log;
    std::string m_name;
    ISystem* m_system;
    P<IAction> m_follower;
};

// Lets an error out of a step, to show what the step leaves behind: the lock, the remaining
// actions and the loop.
class CThrowingAction : public CObject, public virtual IAction {
public:
    void run() override { throw CError(String("action failed")); }
};

// The target of callback nodes.
class CCallbackTarget : public CObject {
public:
    explicit CCallbackTarget(Log* log) : m_log(log) {}
    ~CCallbackTarget() override {
        // Reports the deletion through a flag outside the object, since the test can no longer
        // look at the object itself.
        if (destroyed)
            *destroyed = true;
    }
    void call() { m_log->push_back("callback"); }
    // Null unless a test wants to know; the flag must outlive the target.
    bool* destroyed = nullptr;

private:
    Log* m_log;
};

// Logs each call from the loop. With a system given it quits on its third call, which bounds the
// loop without a second thread.
class CRecordingLoopListener : public CObject, public virtual IWorkLoopListener {
public:
    CRecordingLoopListener(Log* log, const char* name, ISystem* quitAfter3 = nullptr)
        : m_log(log), m_name(name), m_system(quitAfter3) {}
    void onWorkLoop() override {
        m_log->push_back(m_name);
        // The count moves only when a system was given, because the left side is tested first.
        if (m_system && ++m_calls == 3)
            m_system->quit();
    }

private:
    Log* m_log;
    std::string m_name;
    ISystem* m_system;
    int m_calls = 0;
};

// Puts a new node at the head of the system's list, so the node linked last is called first. The
// node then belongs to the list, and the system deletes it on teardown. With strong set, the node
// also keeps its target alive.
void linkCallback(ISystem* system, CCallbackTarget* target, bool strong) {
    CCallbackNode** head = system->getCallbackList();
    *head = new CCallbackNode{CDelegate(target, &CCallbackTarget::call, strong), *head};
}

// Each test has a system object of its own on the test thread, apart from the global one.
class SystemTest : public ::testing::Test {
protected:
    void SetUp() override { system = New<CSystem>(); }
    void TearDown() override {
        // The system goes first, so that its timer cannot start a step while the queue is pumped
        // below; the test body's locals, which callbacks may point to, are already gone.
        system = nullptr;
        // A WM_QUIT that a test left for the host's loop must not end the next test's loop.
        MSG quitMessage;
        while (PeekMessageW(&quitMessage, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
        test::pumpWaiting();
    }

    Log log;
    P<CSystem> system;
};

// What the quitting thread needs. It sits on the test's stack and holds plain pointers, so the
// test waits for the thread before it returns.
struct QuitLater {
    CSystem* system;
    CRecordingWorker* worker;
    int afterRuns;
};

// Waits for the first step, then until the worker has run often enough, and then quits the loop
// from this thread. Both waits give up after 1000 rounds of 5 ms, and quit is called even then, so
// a loop that makes no steps fails the test instead of hanging it.
DWORD WINAPI quitOnceTheWorkerRan(void* data) {
    auto* plan = static_cast<QuitLater*>(data);
    // isQuitting takes the system lock, which the loop must give up while it waits.
    for (int i = 0; i < 1000 && plan->system->getLastWorkTime() == 0; ++i)
        Sleep(5);
    for (int i = 0; i < 1000; ++i) {
        plan->system->isQuitting();
        // Exchanging 0 for 0 changes nothing and is used as an atomic read of the counter.
        if (InterlockedCompareExchange(reinterpret_cast<volatile LONG*>(&plan->worker->runs), 0, 0) >= plan->afterRuns)
            break;
        Sleep(5);
    }
    plan->system->quit();
    return 0;
}

// That this thread ends at all is the answer the test wants: isQuitting needs the system lock, so
// it would block if a step had kept it.
DWORD WINAPI askWhetherQuitting(void* system) {
    return static_cast<CSystem*>(system)->isQuitting() ? 1 : 0;
}

TEST_F(SystemTest, TheWorkLoopRunsWorkersActionsAndCallbacksUntilQuitFromAnotherThread) {
    P<CRecordingWorker> slow = New<CRecordingWorker>(&log, "slow", 60);
    P<CRecordingWorker> fast = New<CRecordingWorker>(&log, "fast", 40);
    system->addWorker(slow);
    system->addOwnedWorker(fast);
    // The common interval is the greatest common divisor: 60 and 40 give 20.
    EXPECT_EQ(system->getInterval(), 20);
    EXPECT_EQ(system->getWorkTimer()->getInterval(), 20) << "the timer ticks at the workers' common interval";
    EXPECT_EQ(slow->attached, 1);

    P<CRecordingAction> third = New<CRecordingAction>(&log, "third");
    // The first action queues the third while it runs, so the third must appear one step later
    // than the second.
    system->queueAction(New<CRecordingAction>(&log, "first", system.get(), third.get()));
    system->queueAction(New<CRecordingAction>(&log, "second"));
    P<CCallbackTarget> target = New<CCallbackTarget>(&log);
    linkCallback(system.get(), target, false);

    QuitLater plan = {system.get(), fast.get(), 3};
    const CScopedHandle quitter(CreateThread(nullptr, 0, &quitOnceTheWorkerRan, &plan, 0, nullptr));
    ASSERT_TRUE(quitter);
    system->runWorkLoop();
    EXPECT_EQ(WaitForSingleObject(quitter.get(), 10000), WAIT_OBJECT_0);

    EXPECT_TRUE(system->isQuitting());
    EXPECT_GE(fast->runs, 3);
    // The intervals set only the pace of the timer; a step does not skip the worker with the
    // longer one.
    EXPECT_EQ(fast->runs, slow->runs) << "every step runs every worker";
    // The loop calls the callbacks whenever the queue runs empty, so they may come first. The first
    // step: workers newest first, then the actions oldest first, then the callbacks once. The
    // action that an action queued waits for the next step.
    const auto step = std::find(log.begin(), log.end(), "fast");
    // The size is checked before the slice is built, since step + 5 must not pass the end of the
    // log.
    ASSERT_GE(log.end() - step, 5);
    EXPECT_EQ(Log(step, step + 5), (Log{"fast", "slow", "first", "second", "callback"}));
    const auto nextStep = std::find(step + 1, log.end(), "fast");
    ASSERT_GE(log.end() - nextStep, 3);
    EXPECT_EQ(Log(nextStep, nextStep + 3), (Log{"fast", "slow", "third"}));
    int actionRuns = 0;
    for (const std::string& entry : log)
        actionRuns += entry == "first" || entry == "second" || entry == "third";
    EXPECT_EQ(actionRuns, 3) << "actions run once";
    system->removeWorker(slow);
}

TEST_F(SystemTest, TheTimerIntervalFollowsTheWorkers) {
    struct Case {
        int computed;
        int timer;
    };
    // No interval (0) falls back to 100 ms, values below 20 are raised to 20, and larger ones are
    // kept.
    for (const Case& c : {Case{0, 100}, Case{1, 20}, Case{19, 20}, Case{20, 20}, Case{35, 35}})
        EXPECT_EQ(CSystem::workTimerIntervalOf(c.computed), c.timer) << c.computed;

    EXPECT_EQ(system->getWorkTimer()->getInterval(), 100);
    EXPECT_TRUE(system->getWorkTimer()->isRunning());
    P<CRecordingWorker> seven = New<CRecordingWorker>(&log, "seven", 7);
    P<CRecordingWorker> thirtyFive = New<CRecordingWorker>(&log, "thirty-five", 35);
    system->addWorker(thirtyFive);
    EXPECT_EQ(system->getWorkTimer()->getInterval(), 35);
    // 35 and 7 have 7 in common. The system reports that 7, while the timer is held at its lower
    // limit of 20.
    system->addWorker(seven);
    EXPECT_EQ(system->getInterval(), 7);
    EXPECT_EQ(system->getWorkTimer()->getInterval(), 20);
    system->removeWorker(seven);
    system->removeWorker(thirtyFive);
    EXPECT_EQ(system->getWorkTimer()->getInterval(), 100);
    EXPECT_EQ(seven->detached, 1);
}

TEST_F(SystemTest, CallbacksRunOnlyAfterAStepThatHandledSomething) {
    system->setWorkTimerEnabled(false);
    // Messages left in the queue would count as handled and call the callback in the step that
    // should be empty.
    test::pumpWaiting();
    P<CCallbackTarget> target = New<CCallbackTarget>(&log);
    linkCallback(system.get(), target, false);
    system->work();
    EXPECT_TRUE(log.empty()) << "an empty step calls no callback";
    EXPECT_NE(system->getLastWorkTime(), 0);

    // A thread message has no window to go to, so pumping it is all the step does, and that is
    // enough for the callbacks.
    PostThreadMessageW(GetCurrentThreadId(), WM_USER + 5, 0, 0);
    system->work();
    EXPECT_EQ(log, Log{"callback"}) << "a pumped message counts";
    log.clear();
    system->queueAction(New<CRecordingAction>(&log, "action"));
    system->work();
    EXPECT_EQ(log, (Log{"action", "callback"}));
}

TEST_F(SystemTest, AWorkerThatRemovesItselfLeavesTheOthersRunning) {
    system->setWorkTimerEnabled(false);
    P<CRecordingWorker> oldest = New<CRecordingWorker>(&log, "oldest", 0);
    P<CRecordingWorker> middle = New<CRecordingWorker>(&log, "middle", 0);
    system->addWorker(oldest);
    system->addWorker(middle);
    P<CSelfRemovingWorker> remover = New<CSelfRemovingWorker>(&log, system.get());
    system->addWorker(remover);
    system->work();
    system->work();
    // Workers run newest first. The removal in the first step must not make that step skip
    // "middle", the next in line, and the second step runs only the two that are left.
    EXPECT_EQ(log, (Log{"self-removing", "middle", "oldest", "middle", "oldest"}));
    EXPECT_EQ(remover->detached, 1);
    system->removeWorker(middle);
    system->removeWorker(oldest);
}

TEST_F(SystemTest, AnErrorOfAnActionEndsTheStepWithTheLockReleased) {
    system->setWorkTimerEnabled(false);
    system->queueAction(New<CThrowingAction>());
    system->queueAction(New<CRecordingAction>(&log, "later"));
    EXPECT_THROW(system->work(), CError);
    EXPECT_TRUE(log.empty()) << "the rest of the step does not run";

    // Another thread gets the lock at once.
    const CScopedHandle probe(CreateThread(nullptr, 0, &askWhetherQuitting, system.get(), 0, nullptr));
    ASSERT_TRUE(probe);
    // If the error had left work with the lock held, the probe would hang in isQuitting and this
    // wait would time out.
    EXPECT_EQ(WaitForSingleObject(probe.get(), 5000), WAIT_OBJECT_0);

    system->work();
    // The failed action was off the queue before it ran, so it does not throw again here.
    EXPECT_EQ(log, Log{"later"});
    EXPECT_THROW(system->queueAction(nullptr), CInvalidArgError);
}

TEST_F(SystemTest, AnErrorOfATickLeavesTheWorkLoop) {
    // No worker is needed: without one the timer ticks every 100 ms, and the first tick runs this
    // action.
    system->queueAction(New<CThrowingAction>());
    // The step runs in the window procedure of the timer; its error comes out of the loop's pump.
    EXPECT_THROW(system->runWorkLoop(), CError);
    EXPECT_FALSE(system->isQuitting());
}

TEST_F(SystemTest, TheLoopReturnsAtOnceAfterQuitAndQuitWakesIt) {
    system->quit();
    EXPECT_TRUE(system->isQuitting());
    // quit posts this message so that a loop asleep in its wait comes back and sees the quit
    // state.
    EXPECT_TRUE(test::isQueued(system->getMessageWindow()->getHandle(), CSystem::kWakeUpMessage));
    system->runWorkLoop();
    system->setExitCode(7);
    EXPECT_EQ(system->getExitCode(), 7);
}

TEST_F(SystemTest, WorkLoopListenersRunEachTimeTheQueueRunsEmpty) {
    P<CRecordingLoopListener> first = New<CRecordingLoopListener>(&log, "first");
    system->addWorkLoopListener(first);
    system->addOwnedWorkLoopListener(New<CRecordingLoopListener>(&log, "second", system.get()));
    system->runWorkLoop();
    // Listeners run in the order they were added, unlike workers. The second one quits on its
    // third call, which makes three rounds of two entries.
    EXPECT_EQ(log, (Log{"first", "second", "first", "second", "first", "second"}));
    EXPECT_TRUE(system->removeWorkLoopListener(first));
    // The result tells whether the listener was still registered.
    EXPECT_FALSE(system->removeWorkLoopListener(first));
}

TEST_F(SystemTest, AWmQuitEndsTheLoopAndStaysForTheHostsLoop) {
    PostQuitMessage(3);
    system->runWorkLoop();
    EXPECT_TRUE(system->isQuitting());
    MSG message;
    // The loop had to take WM_QUIT to notice it. It must post it again with the same exit code, or
    // an outer loop of the host would never end.
    ASSERT_TRUE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(message.wParam, 3u);
}

TEST_F(SystemTest, AWmQuitTakenByTheWorkStepIsPostedAgain) {
    system->setWorkTimerEnabled(false);
    PostQuitMessage(4);
    system->work();
    EXPECT_TRUE(system->isQuitting()) << "quitting after the next pump";
    MSG message;
    ASSERT_TRUE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(message.wParam, 4u);

    // The first system is already quitting, so a fresh one is needed to show that
    // processNextMessage treats WM_QUIT the same way.
    P<CSystem> other = New<CSystem>();
    PostQuitMessage(5);
    other->processNextMessage();
    EXPECT_TRUE(other->isQuitting());
    EXPECT_TRUE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

TEST_F(SystemTest, WithoutTheWorkTimerActionsWaitForAStep) {
    system->setWorkTimerEnabled(false);
    EXPECT_EQ(system->getWorkTimer().get(), nullptr);
    // Turning the timer off removes the message window too, so quit further down has to work
    // without a window to wake.
    EXPECT_EQ(system->getMessageWindow().get(), nullptr);
    system->queueAction(New<CRecordingAction>(&log, "waiting"));
    // Longer than the default interval of 100 ms, so a timer that was still alive would have
    // ticked by now.
    Sleep(150);
    test::pumpWaiting();
    EXPECT_TRUE(log.empty());
    system->quit();
    EXPECT_TRUE(system->isQuitting());

    system->setWorkTimerEnabled(true);
    ASSERT_NE(system->getWorkTimer().get(), nullptr);
    EXPECT_EQ(GetWindow(system->getWorkTimer()->getHandle(), GW_OWNER), system->getMessageWindow()->getHandle());
    // The action queued while the timer was off is still there, and the first tick runs it even
    // though the system is quitting.
    EXPECT_TRUE(test::pumpUntil([&] { return !log.empty(); }));
    EXPECT_EQ(log, Log{"waiting"});
}

TEST_F(SystemTest, TeardownDetachesWorkersFreesCallbacksAndDestroysTheWindows) {
    P<CRecordingWorker> worker = New<CRecordingWorker>(&log, "w", 0);
    system->addWorker(worker);
    bool destroyed = false;
    // detach hands the reference over to the plain pointer. After linkCallback the node holds one
    // of its own, so the release below leaves the node as the only owner.
    CCallbackTarget* target = New<CCallbackTarget>(&log).detach();
    target->destroyed = &destroyed;
    linkCallback(system.get(), target, true);
    target->release();
    // The handles are fetched now because the objects that know them go away with the system.
    HWND timerWindow = system->getWorkTimer()->getHandle();
    HWND messageWindow = system->getMessageWindow()->getHandle();
    system = nullptr;
    EXPECT_EQ(worker->detached, 1);
    EXPECT_TRUE(destroyed) << "the strong callback target goes with its node";
    EXPECT_FALSE(IsWindow(timerWindow));
    EXPECT_FALSE(IsWindow(messageWindow));
}

TEST_F(SystemTest, TheErrorModeGainsTheFrameworksFlagsAndKeepsTheHosts) {
    // The fixture's system goes first, so that the host's flag is set before a constructor runs
    // and the effect of that constructor can be seen.
    system = nullptr;
    const UINT previous = SetErrorMode(SEM_NOGPFAULTERRORBOX);
    system = New<CSystem>();
    // SetErrorMode returns the mode it replaces, so this one call reads the mode and restores the
    // process-wide setting.
    const UINT mode = SetErrorMode(previous);
    EXPECT_EQ(mode & (SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX | SEM_NOGPFAULTERRORBOX),
              static_cast<UINT>(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX | SEM_NOGPFAULTERRORBOX));
}

TEST_F(SystemTest, SubSystemsByTypeName) {
    P<CObject> a = New<CObject>();
    P<CObject> b = New<CObject>();
    EXPECT_EQ(system->findSubSystem(String("test.Codec")).get(), nullptr);
    // Caught by hand, because the text of the error is checked as well as its type.
    try {
        system->getSubSystem(String("test.Codec"));
        ADD_FAILURE() << "no error for a missing sub-system";
    } catch (const CNoSuchObjectError& error) {
        EXPECT_EQ(narrow(error.getDescription()), "No sub system of type test.Codec was found.");
    }

    system->addSubSystem(String("test.Codec"), a);
    system->addSubSystem(String("TEST.codec"), b);
    // The same object may be added twice under one name. The list is now a, b, a for the codec,
    // whatever the case of the letters, and b for the other type.
    system->addSubSystem(String("test.Codec"), a);
    system->addSubSystem(String("test.Other"), b);
    EXPECT_EQ(system->getSubSystem(String("Test.CODEC")).get(), static_cast<IBase*>(a.get()));
    EXPECT_EQ(system->getSubSystems(String("test.codec"))->getCount(), 3);
    // Null selects no type and returns all four entries.
    EXPECT_EQ(system->getSubSystems(null)->getCount(), 4);

    // Takes away one entry per call, the earliest match first: b is found next, the second call
    // removes the other a, and the third finds none.
    EXPECT_TRUE(system->removeSubSystem(String("test.codec"), a));
    EXPECT_EQ(system->findSubSystem(String("test.Codec")).get(), static_cast<IBase*>(b.get()));
    EXPECT_TRUE(system->removeSubSystem(String("test.codec"), a));
    EXPECT_FALSE(system->removeSubSystem(String("test.codec"), a));
    EXPECT_EQ(system->getSubSystems(String("test.codec"))->getCount(), 1);
}

TEST_F(SystemTest, ExistsAnswersFileURIsAndAsksTheManagerOfOthers) {
    const test::TempFolder folder;
    ASSERT_TRUE(folder.write(L"present.tmp", std::string()));
    const std::wstring path = folder.pathOf(L"present.tmp");
    P<IURI> present = system->fromWindowsPath(String::copyOf(path.c_str()));
    ASSERT_TRUE(present->hasScheme(String("file")));
    EXPECT_EQ(system->toWindowsPath(present, false), String::copyOf(path.c_str()));
    EXPECT_TRUE(system->exists(present));
    DeleteFileW(path.c_str());
    EXPECT_FALSE(system->exists(present));

    // Other URIs are the file system manager's: false where no file system takes them.
    for (const char* text : {"http://example.com/a.srt", "relative/a.srt"}) {
        P<IURI> other = New<CURI>(String(text));
        EXPECT_FALSE(system->exists(other)) << text;
    }
    std::vector<std::string> log;
    P<test::CTestFileSystem> fileSystem = New<test::CTestFileSystem>("kavusystest", "S", &log);
    fileSystem->put("/a.srt", test::TestEntry());
    // Registered with the global manager, which the system under test asks. It has to be removed
    // below, or later tests would still find it.
    getGlobal<IFileSystemManager>()->addFileSystem(fileSystem.get());
    EXPECT_TRUE(system->exists(New<CURI>(String("kavusystest:/a.srt"))));
    EXPECT_FALSE(system->exists(New<CURI>(String("kavusystest:/b.srt"))));
    getGlobal<IFileSystemManager>()->removeFileSystem(fileSystem.get());
    EXPECT_EQ(narrow(system->getLineSeparator()), "\r\n");
}

// Posts a tick of the system's own timer from inside each step, as a tick does that arrives while
// a step pumps; the callbacks mark the end of a step.
class CTickingWorker : public CRecordingWorker {
public:
    CTickingWorker(Log* log, CSystem* system) : CRecordingWorker(log, "ticking", 0), m_system(system) {}
    void work() override {
        CRecordingWorker::work();
        // A run counts at its start and is finished only when the callback ends the step, so a
        // step inside a step would show 2 here.
        deepest = std::max(deepest, runs - finished);
        // The limit keeps the test finite if ticks do start further steps.
        if (runs < 50)
            PostMessageW(m_system->getWorkTimer()->getHandle(), WM_TIMER, CWindowTimer::kTimerId, 0);
    }
    void stepEnded() { ++finished; }

    int finished = 0;
    int deepest = 0;

private:
    CSystem* m_system;
};

TEST_F(SystemTest, ATickDuringAStepStartsNoNestedStep) {
    P<CTickingWorker> worker = New<CTickingWorker>(&log, system.get());
    system->addWorker(worker);
    CCallbackNode** head = system->getCallbackList();
    *head = new CCallbackNode{CDelegate(worker.get(), &CTickingWorker::stepEnded, false), *head};
    // The worker posts its tick during this step, and the pumping in the same step takes it. It
    // must be dropped: running it would nest a step, and keeping it would add one.
    system->work();
    EXPECT_EQ(worker->deepest, 1) << "steps ran inside steps";
    EXPECT_EQ(worker->runs, 1) << "the tick that the step took itself started another step";
    system->removeWorker(worker);
}

TEST_F(SystemTest, AStepPumpsABoundedNumberOfMessages) {
    system->setWorkTimerEnabled(false);
    test::pumpWaiting();
    // Three times the limit leaves two thirds in the queue. The timer is off and the queue was
    // drained before, so the count is exact.
    const int posted = 3 * CSystem::kMaxMessagesPerStep;
    for (int i = 0; i < posted; ++i)
        ASSERT_TRUE(PostThreadMessageW(GetCurrentThreadId(), WM_USER + 6, 0, 0));
    system->work();
    const int left = test::pumpWaiting();
    EXPECT_EQ(left, posted - CSystem::kMaxMessagesPerStep);
}

// Queues itself again each time it runs, a hundred times at most.
class CRequeuingAction : public CObject, public virtual IAction {
public:
    explicit CRequeuingAction(ISystem* system) : m_system(system) {}
    void run() override {
        // A system that ran its queue until empty would stop at 100 runs and fail the test, not
        // loop forever.
        if (++runs < 100)
            m_system->queueAction(this);
    }
    int runs = 0;

private:
    ISystem* m_system;
};

TEST_F(SystemTest, AnActionQueuedDuringAStepRunsInTheNextOne) {
    system->setWorkTimerEnabled(false);
    P<CRequeuingAction> action = New<CRequeuingAction>(system.get());
    system->queueAction(action);
    system->work();
    EXPECT_EQ(action->runs, 1);
    system->work();
    EXPECT_EQ(action->runs, 2);
}

TEST_F(SystemTest, AnErrorOfAnActionLeavesTheRestForTheNextStep) {
    system->setWorkTimerEnabled(false);
    system->queueAction(New<CRecordingAction>(&log, "before"));
    system->queueAction(New<CThrowingAction>());
    system->queueAction(New<CRecordingAction>(&log, "after"));
    EXPECT_THROW(system->work(), CError);
    EXPECT_EQ(log, Log{"before"});
    system->queueAction(New<CRecordingAction>(&log, "newer"));
    system->work();
    // The failed action is gone, and "after" keeps its place ahead of the action queued later.
    EXPECT_EQ(log, (Log{"before", "after", "newer"}));
    system->work();
    EXPECT_EQ(log.size(), 3u) << "every action runs once";
}

class CThrowingCallbackTarget : public CObject {
public:
    void call() { throw CError(String("callback failed")); }
};

TEST_F(SystemTest, ACallbackThatThrowsLeavesTheLaterNodesRunning) {
    system->setWorkTimerEnabled(false);
    P<CCallbackTarget> later = New<CCallbackTarget>(&log);
    linkCallback(system.get(), later, false);
    P<CThrowingCallbackTarget> failing = New<CThrowingCallbackTarget>();
    // Linked last, so the failing node stands at the head and is called before the one that logs.
    CCallbackNode** head = system->getCallbackList();
    *head = new CCallbackNode{CDelegate(failing.get(), &CThrowingCallbackTarget::call, false), *head};
    for (int step = 1; step <= 2; ++step) {
        system->queueAction(New<CRecordingAction>(&log, "action"));
        // The error still comes out of the step, but after the later node has run. The second
        // round shows that the failure left the list usable.
        EXPECT_THROW(system->work(), CError);
    }
    EXPECT_EQ(log, (Log{"action", "callback", "action", "callback"}));
}

class CIdleAction : public CObject, public virtual IAction {
public:
    void run() override {}
};

// What a callback or listener waits for: another thread's call of the system object.
enum class OtherThreadCall { kQueueAction, kQuit, kIsQuitting };

struct OtherThreadPlan {
    CSystem* system;
    OtherThreadCall call;
};

// Makes the one chosen call on a thread of its own; the thread ends only when that call has
// returned.
DWORD WINAPI callFromOtherThread(void* data) {
    auto* plan = static_cast<OtherThreadPlan*>(data);
    switch (plan->call) {
    case OtherThreadCall::kQueueAction: plan->system->queueAction(New<CIdleAction>()); break;
    case OtherThreadCall::kQuit: plan->system->quit(); break;
    case OtherThreadCall::kIsQuitting: plan->system->isQuitting(); break;
    }
    return 0;
}

// Waits, from inside a callback or a listener, for a thread that calls the system object.
class CWaitingTarget : public CObject, public virtual IWorkLoopListener {
public:
    CWaitingTarget(CSystem* system, OtherThreadCall call) : m_plan{system, call} {}
    // Starts the other thread and blocks the system's thread on it. If callbacks or listeners ran
    // with the lock held, the two would wait for each other until the 3 seconds are over. The
    // handle is then kept in pending, so that the test can wait for the thread once the lock is
    // free.
    void wait() {
        CScopedHandle thread(CreateThread(nullptr, 0, &callFromOtherThread, &m_plan, 0, nullptr));
        if (!thread)
            return;
        finished = WaitForSingleObject(thread.get(), 3000) == WAIT_OBJECT_0;
        // Let a blocked thread through before the next test.
        if (!finished)
            pending = std::move(thread);
        // Ends the runWorkLoop that this call came from.
        m_plan.system->quit();
    }
    void onWorkLoop() override { wait(); }

    bool finished = false;
    CScopedHandle pending;

private:
    OtherThreadPlan m_plan;
};

TEST_F(SystemTest, CallbacksAndListenersRunWithoutTheSystemLock) {
    for (const bool asListener : {false, true}) {
        for (const OtherThreadCall call :
             {OtherThreadCall::kQueueAction, OtherThreadCall::kQuit, OtherThreadCall::kIsQuitting}) {
            SCOPED_TRACE(std::string(asListener ? "listener" : "callback") + " waiting for call " +
                         std::to_string(static_cast<int>(call)));
            P<CSystem> subject = New<CSystem>();
            P<CWaitingTarget> target = New<CWaitingTarget>(subject.get(), call);
            if (asListener) {
                subject->addWorkLoopListener(target);
            } else {
                CCallbackNode** head = subject->getCallbackList();
                *head = new CCallbackNode{CDelegate(target.get(), &CWaitingTarget::wait, false), *head};
                // Gives the step something to handle, which callbacks need; listeners are called
                // whenever the queue runs empty.
                subject->queueAction(New<CRecordingAction>(&log, "action"));
            }
            subject->runWorkLoop();
            EXPECT_TRUE(target->finished) << "the other thread waited for the system lock";
            if (target->pending) {
                // The loop has returned, so a blocked thread gets through now. It uses the plan
                // inside the target and the system itself, so it must end before either is
                // destroyed.
                WaitForSingleObject(target->pending.get(), INFINITE);
                target->pending.reset();
            }
            if (asListener)
                subject->removeWorkLoopListener(target);
            subject = nullptr;
            MSG quitMessage;
            while (PeekMessageW(&quitMessage, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
            }
            test::pumpWaiting();
        }
    }
}

DWORD WINAPI addWorkerFromOtherThread(void* data) {
    auto* plan = static_cast<std::pair<CSystem*, IWorker*>*>(data);
    plan->first->addWorker(plan->second);
    return 0;
}

TEST_F(SystemTest, AnIntervalChangedOnAnotherThreadIsAppliedOnTheSystemsThread) {
    P<CRecordingWorker> worker = New<CRecordingWorker>(&log, "w", 35);
    std::pair<CSystem*, IWorker*> plan(system.get(), worker.get());
    const CScopedHandle thread(CreateThread(nullptr, 0, &addWorkerFromOtherThread, &plan, 0, nullptr));
    ASSERT_TRUE(thread);
    // This thread pumps no messages while it waits, so adding the worker must not depend on an
    // answer from the timer window, which lives on this thread.
    ASSERT_EQ(WaitForSingleObject(thread.get(), 5000), WAIT_OBJECT_0);
    EXPECT_EQ(system->getInterval(), 35);
    // SetTimer works only on the window's own thread: the change waits in its queue for it.
    const HWND timerWindow = system->getWorkTimer()->getHandle();
    EXPECT_TRUE(test::isQueued(timerWindow, CWindowTimer::kApplyIntervalMessage));
    EXPECT_TRUE(test::pumpUntil([&] { return !test::isQueued(timerWindow, CWindowTimer::kApplyIntervalMessage); }));
    EXPECT_EQ(system->getWorkTimer()->getInterval(), 35);
    EXPECT_TRUE(system->getWorkTimer()->isRunning());
    // Two runs need two ticks, which shows that the timer was set again and not only given a new
    // number.
    EXPECT_TRUE(test::pumpUntil([&] { return worker->runs >= 2; })) << "the timer ticks on";
    system->removeWorker(worker);
}

TEST(GlobalSystemTest, IsTheWindowsSystemObject) {
    P<ISystem> system = getGlobal<ISystem>();
    ASSERT_NE(system.get(), nullptr);
    // Repeated requests give the same object, not a new system each time.
    EXPECT_EQ(system.get(), getGlobal<ISystem>().get());
    IWin32System* windows = castOrThrow<IWin32System>(system.get());
    EXPECT_TRUE(windows->isWindowsNT());
    EXPECT_NE(dynamic_cast<CSystem*>(system.get()), nullptr);
}

}  // namespace
}  // namespace win32
}  // namespace kavu
