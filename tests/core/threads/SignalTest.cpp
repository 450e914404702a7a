/*
 * Checks signals that stay set until they are reset, from one thread and across threads. Waits
 * that must block run in a helper object on a framework thread; it stores the result and then sets
 * a second signal. The test watches that second signal for a short time to see that the wait is
 * still going on, sets the first one and joins the thread before it reads the result.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include "core/globals/CGlobalObjFactory.h"
#include "core/object/CObject.h"
#include "core/object/New.h"
#include "core/threads/ISignalFactory.h"
#include "core/threads/IThreadManager.h"
#include "core/threads/Signal.h"

namespace kavu {
namespace {

P<ISignal> newSignal() {
    return getGlobal<ISignalFactory>()->createSignal();
}

// Waits on a signal on a thread of its own, so the test can watch whether the wait has ended.
class CWaiter : public CObject {
public:
    // Stores the signal in an owning handle, so it lives as long as the waiter even if the caller
    // lets go.
    CWaiter(ISignal* signal, int64_t milliseconds) : m_signal(signal), m_milliseconds(milliseconds) {}
    void run() {
        // The result is stored before m_done is set, so whoever sees m_done set also finds the
        // result ready.
        m_result = m_signal->wait(m_milliseconds);
        m_done.set();
    }
    P<ISignal> m_signal;
    int64_t m_milliseconds;
    volatile bool m_result = false;
    Signal m_done;
};

TEST(SignalTest, NewSignalIsClearAndStaysSetUntilReset) {
    P<ISignal> signal = newSignal();
    EXPECT_FALSE(signal->poll());
    EXPECT_FALSE(signal->wait(0));
    EXPECT_FALSE(signal->wait(20));

    signal->set();
    // Repeated calls do not add up: one reset would have to undo both sets, and a successful wait
    // does not clear the signal either.
    signal->set();
    EXPECT_TRUE(signal->poll());
    EXPECT_TRUE(signal->wait(0));
    // A negative time means no limit; since the signal is set, the wait still returns at once.
    EXPECT_TRUE(signal->wait(-1));
    EXPECT_TRUE(signal->poll());

    signal->reset();
    signal->reset();
    EXPECT_FALSE(signal->poll());
}

TEST(SignalTest, WaitWithoutLimitEndsWhenAnotherThreadSets) {
    P<ISignal> signal = newSignal();
    P<CWaiter> waiter = New<CWaiter>(signal, -1);
    P<IThread> thread = getGlobal<IThreadManager>()->createThread(CDelegate(waiter.get(), &CWaiter::run));
    // A timeout is the wanted outcome: after 50 ms the waiter must still be blocked.
    EXPECT_FALSE(waiter->m_done.wait(50));
    signal->set();
    thread->join(0);
    EXPECT_TRUE(waiter->m_result);
}

// The low 32 bits of these times are 0 and 5 ms: a wait cut to them would end at once.
class SignalLongWaitTest : public ::testing::TestWithParam<int64_t> {};

TEST_P(SignalLongWaitTest, TimesOfTwoToThe32MillisecondsAndMoreDoNotWrap) {
    P<ISignal> signal = newSignal();
    P<CWaiter> waiter = New<CWaiter>(signal, GetParam());
    P<IThread> thread = getGlobal<IThreadManager>()->createThread(CDelegate(waiter.get(), &CWaiter::run));
    // Cut to 32 bits, the three times would last 0, 5 and 1 ms, and the waiter would be done well
    // within these 100 ms.
    EXPECT_FALSE(waiter->m_done.wait(100));
    signal->set();
    thread->join(0);
    EXPECT_TRUE(waiter->m_result);
}

INSTANTIATE_TEST_SUITE_P(Times, SignalLongWaitTest,
                         ::testing::Values(int64_t(1) << 32, (int64_t(1) << 32) + 5, (int64_t(3) << 32) + 1));

TEST(SignalTest, SignalMembersOwnSignalsOfTheirOwn) {
    Signal first;
    Signal second;
    // A copy gets a new, clear signal, so setting the first one later does not reach it.
    Signal copy(first);
    EXPECT_NE(first.get().get(), second.get().get());
    EXPECT_NE(first.get().get(), copy.get().get());
    first.set();
    EXPECT_TRUE(first.poll());
    EXPECT_FALSE(second.poll());
    EXPECT_FALSE(copy.poll());
}

}  // namespace
}  // namespace kavu
