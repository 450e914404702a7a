/*
 * Drives a window timer through a real Win32 message queue and checks which ticks reach its
 * listeners, in what order, and when it counts as running. The listeners append names to a log
 * shared with the fixture, so one delivered tick shows up as "newer" followed by "older". Tests
 * about real ticking use short intervals and pump messages, while the others set a very long
 * interval and post or send WM_TIMER themselves. Ticks arrive on the thread that owns the window,
 * so nothing posted is logged until the test pumps.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "core/errors/CInvalidArgError.h"
#include "core/object/CObject.h"
#include "core/object/New.h"
#include "core/object/P.h"
#include "core/win32/CScopedHandle.h"
#include "system/win32/CWindowTimer.h"
#include "tests/system/win32/MessagePump.h"

namespace kavu {
namespace win32 {
namespace {

class CTickRecorder : public CObject, public virtual CWindowTimer::ITimerListener {
public:
    CTickRecorder(std::vector<std::string>* log, const char* name) : m_log(log), m_name(name) {}
    void onTimer(CWindowTimer*) override { m_log->push_back(m_name); }

private:
    std::vector<std::string>* m_log;
    std::string m_name;
};

class CMessageRecorder : public CObject, public virtual CMessageWindow::IMessageListener {
public:
    void onMessage(UINT message, WPARAM, LPARAM) override { messages.push_back(message); }
    std::vector<UINT> messages;
};

// Removes itself on its first tick.
class COneShot : public CObject, public virtual CWindowTimer::ITimerListener {
public:
    explicit COneShot(std::vector<std::string>* log) : m_log(log) {}
    void onTimer(CWindowTimer* timer) override {
        m_log->push_back("one-shot");
        timer->removeTimerListener(this);
    }

private:
    std::vector<std::string>* m_log;
};

// The log is declared first and so destroyed last, after the timer and the recorders that hold a
// raw pointer to it.
class WindowTimerTest : public ::testing::Test {
protected:
    void SetUp() override {
        timer = CWindowTimer::create(nullptr);
        older = New<CTickRecorder>(&log, "older");
        newer = New<CTickRecorder>(&log, "newer");
        // The order of these two calls matters: the expected logs rely on the listener added last
        // being told first.
        timer->addTimerListener(older);
        timer->addTimerListener(newer);
    }
    void TearDown() override {
        // This also runs after the test that destroys the window, so removing listeners has to
        // work without one.
        timer->removeTimerListener(newer);
        timer->removeTimerListener(older);
    }
    // A WM_TIMER for the timer's window as Windows would queue it.
    void queueTick(WPARAM id = CWindowTimer::kTimerId) { PostMessageW(timer->getHandle(), WM_TIMER, id, 0); }

    std::vector<std::string> log;
    P<CWindowTimer> timer;
    P<CTickRecorder> older;
    P<CTickRecorder> newer;
};

TEST_F(WindowTimerTest, TicksReachTheListenersNewestFirst) {
    timer->setInterval(20);
    EXPECT_FALSE(timer->isRunning());
    timer->start();
    EXPECT_TRUE(timer->isRunning());
    // One tick writes two entries, one per listener, so waiting for two is waiting for one full
    // tick.
    ASSERT_TRUE(test::pumpUntil([&] { return log.size() >= 2; }));
    EXPECT_EQ(log[0], "newer");
    EXPECT_EQ(log[1], "older");
    timer->stop();
    EXPECT_FALSE(timer->isRunning());
    log.clear();
    // Three times the 20 ms interval, long enough for a timer that was still alive to leave a tick
    // for the next pump.
    Sleep(60);
    test::pumpWaiting();
    EXPECT_TRUE(log.empty());
}

TEST_F(WindowTimerTest, TicksThatPiledUpCollapseIntoOne) {
    // At 100 seconds no real tick falls due during the test, so only the posted ones count.
    timer->setInterval(100000);
    timer->start();
    queueTick();
    queueTick();
    queueTick();
    test::pumpWaiting();
    // Three ticks were posted, yet each listener is told once.
    EXPECT_EQ(log, (std::vector<std::string>{"newer", "older"}));
}

TEST_F(WindowTimerTest, OtherTimerMessagesAreSwallowed) {
    P<CMessageRecorder> messages = New<CMessageRecorder>();
    timer->addMessageListener(messages);
    timer->setInterval(100000);
    timer->start();
    // SendMessageW to a window of the calling thread runs its window procedure directly, so result
    // and log can be checked without pumping.
    EXPECT_EQ(SendMessageW(timer->getHandle(), WM_TIMER, 5, 0), 0);
    // A tick of the timer also bypasses the message listeners; other messages reach them.
    EXPECT_EQ(SendMessageW(timer->getHandle(), WM_TIMER, CWindowTimer::kTimerId, 0), 0);
    SendMessageW(timer->getHandle(), WM_USER + 1, 0, 0);
    // Just one pair: the message with identifier 5 added nothing.
    EXPECT_EQ(log, (std::vector<std::string>{"newer", "older"}));
    EXPECT_EQ(messages->messages, std::vector<UINT>{WM_USER + 1});
    timer->stop();
    // Stopped, even the timer's own identifier is no tick.
    SendMessageW(timer->getHandle(), WM_TIMER, CWindowTimer::kTimerId, 0);
    EXPECT_EQ(log.size(), 2u);
    timer->removeMessageListener(messages);
}

TEST_F(WindowTimerTest, StartAndStopDropTheQueuedTicks) {
    timer->setInterval(100000);
    timer->start();
    queueTick();
    // Starting a running timer again discards the tick queued above and leaves it running.
    timer->start();
    EXPECT_TRUE(timer->isRunning());
    EXPECT_FALSE(test::isQueued(timer->getHandle(), WM_TIMER));
    queueTick();
    timer->stop();
    EXPECT_FALSE(test::isQueued(timer->getHandle(), WM_TIMER));
    test::pumpWaiting();
    EXPECT_TRUE(log.empty());
}

TEST_F(WindowTimerTest, IntervalRules) {
    EXPECT_EQ(timer->getInterval(), 0);
    timer->setInterval(30);
    EXPECT_EQ(timer->getInterval(), 30);
    EXPECT_FALSE(timer->isRunning()) << "setInterval on a stopped timer must not start it";
    try {
        timer->setInterval(-1);
        ADD_FAILURE() << "a negative interval was taken";
    } catch (const CInvalidArgError& error) {
        EXPECT_EQ(error.getArgument(), String("window timer intervals have to be >=0"));
    }
    // The rejected -1 must leave the earlier 30 in place.
    EXPECT_EQ(timer->getInterval(), 30);
    // The constructor takes 0 as no interval and anything else as setInterval would.
    EXPECT_EQ(New<CWindowTimer>(static_cast<HWND>(nullptr), 0)->getInterval(), 0);
    EXPECT_EQ(New<CWindowTimer>(static_cast<HWND>(nullptr), 45)->getInterval(), 45);
    EXPECT_THROW(New<CWindowTimer>(static_cast<HWND>(nullptr), -5), CInvalidArgError);
}

TEST_F(WindowTimerTest, ARunningTimerGoesOnAtANewInterval) {
    timer->setInterval(100000);
    timer->start();
    timer->setInterval(20);
    EXPECT_TRUE(timer->isRunning());
    EXPECT_TRUE(test::pumpUntil([&] { return !log.empty(); }));
}

TEST_F(WindowTimerTest, AListenerMayRemoveItselfDuringItsTick) {
    P<COneShot> oneShot = New<COneShot>(&log);
    timer->addTimerListener(oneShot);
    timer->setInterval(100000);
    timer->start();
    queueTick();
    test::pumpWaiting();
    // Posted only after the first tick was handled, since two ticks queued together would collapse
    // into one. The first gives "one-shot", "newer", "older", the second only "newer", "older".
    queueTick();
    test::pumpWaiting();
    EXPECT_EQ(log, (std::vector<std::string>{"one-shot", "newer", "older", "newer", "older"}));
}

TEST_F(WindowTimerTest, ATimerWhoseWindowIsGoneStaysStopped) {
    timer->setInterval(10);
    timer->start();
    ASSERT_TRUE(timer->isRunning());
    // Destroyed from outside, as an owner window's end takes its owned windows.
    DestroyWindow(timer->getHandle());
    EXPECT_EQ(timer->getHandle(), nullptr);
    EXPECT_FALSE(timer->isRunning());
    timer->start();
    EXPECT_FALSE(timer->isRunning());
    timer->setInterval(15);
    EXPECT_FALSE(timer->isRunning());
    Sleep(60);
    MSG message;
    // A null window makes PeekMessageW look at the whole thread's queue, so it would also find
    // ticks of a timer set without a window.
    EXPECT_FALSE(PeekMessageW(&message, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE)) << "a timer without a window ticks";
    timer->stop();
    EXPECT_TRUE(log.empty());
}

// Passed by pointer to the thread, so it has to outlive the thread's use of it.
struct IntervalFromAnotherThread {
    CWindowTimer* timer;
    int interval;
};

DWORD WINAPI setIntervalFromAnotherThread(void* data) {
    auto* plan = static_cast<IntervalFromAnotherThread*>(data);
    plan->timer->setInterval(plan->interval);
    return 0;
}

TEST_F(WindowTimerTest, AnIntervalSetOnAnotherThreadIsAppliedByTheWindowsThread) {
    timer->setInterval(100000);
    timer->start();
    IntervalFromAnotherThread plan = {timer.get(), 20};
    CScopedHandle thread(CreateThread(nullptr, 0, &setIntervalFromAnotherThread, &plan, 0, nullptr));
    ASSERT_TRUE(thread);
    // This thread waits without pumping, so setInterval must not wait for the window's thread to
    // answer, or the two would block each other until the timeout.
    ASSERT_EQ(WaitForSingleObject(thread.get(), 5000), WAIT_OBJECT_0);
    // The new value is readable at once, before the window's thread has applied it.
    EXPECT_EQ(timer->getInterval(), 20);
    // SetTimer on a window works only on the window's thread, which takes the change from its queue.
    EXPECT_TRUE(test::isQueued(timer->getHandle(), CWindowTimer::kApplyIntervalMessage));
    EXPECT_TRUE(test::pumpUntil([&] { return !log.empty(); })) << "the timer ticks at the new interval";
    EXPECT_TRUE(timer->isRunning());

    // A stopped timer stays stopped.
    timer->stop();
    log.clear();
    plan.interval = 15;
    thread.reset(CreateThread(nullptr, 0, &setIntervalFromAnotherThread, &plan, 0, nullptr));
    ASSERT_TRUE(thread);
    ASSERT_EQ(WaitForSingleObject(thread.get(), 5000), WAIT_OBJECT_0);
    // The first pump handles the queued interval change; the sleep and second pump would then
    // reveal a timer that it had started.
    test::pumpWaiting();
    Sleep(60);
    test::pumpWaiting();
    EXPECT_FALSE(timer->isRunning());
    EXPECT_TRUE(log.empty());
}

}  // namespace
}  // namespace win32
}  // namespace kavu
