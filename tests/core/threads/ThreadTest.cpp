/*
 * Runs the framework's threads on real Windows threads and checks how they start, join, report
 * errors and let go of what they hold. A typical test creates a body object, passes a delegate on
 * one of its members to the thread manager, steers the body through its signals and reads its
 * fields after join. Plain fields written by a body are meant to be read only after join, so the
 * order is: set the signal, join, then check. Other tests count references through delegates, or
 * compare storage nodes, handles and private bytes before and after many threads.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <ostream>
#include <stdexcept>
#include <string>

#include "core/errors/CError.h"
#include "core/globals/CGlobalObjFactory.h"
#include "core/object/CObject.h"
#include "core/object/Cast.h"
#include "core/object/New.h"
#include "core/threads/CDelegate.h"
#include "core/threads/CThreadLocalStorage.h"
#include "core/threads/CThreadLocalStorageManager.h"
#include "core/threads/IThreadManager.h"
#include "core/threads/Signal.h"
#include "core/threads/win32/CThreadImpl.h"
#include "core/win32/CScopedHandle.h"
#include "tests/support/PrivateBytes.h"
#include "tests/support/StringText.h"

namespace kavu {
namespace {

using kavu::test::narrow;

IThreadManager* threads() {
    return getGlobal<IThreadManager>();
}

// A body whose steps the test controls: it waits for `go`, records what it saw and ends.
class CBody : public CObject {
public:
    explicit CBody(bool* destroyed = nullptr) : m_destroyed(destroyed) {}
    ~CBody() override {
        if (m_destroyed)
            *m_destroyed = true;
    }
    void run() {
        // Set before the wait, so a test that has seen m_started knows the body is on its own
        // thread and not yet past m_go.
        m_started.set();
        // The body goes no further until the test sets m_go, so a test has to set it before it
        // joins without a limit.
        m_go.wait(-1);
        m_threadId = GetCurrentThreadId();
        m_wasMainThread = getGlobal<IThreadManager>()->isMainThread();
        // Written last: once m_ran is true, the thread id and the main-thread answer have been
        // stored too.
        m_ran = true;
    }
    // The first text comes back from what() and the second from getTitle() when join raises the
    // error.
    void fail() { throw CError(String("body failed"), String("Body error")); }
    void failWithStandardError() { throw std::runtime_error("plain failure"); }

    // May be null. The flag lives outside the object, so a test can still read it after the body
    // is gone.
    bool* m_destroyed;
    Signal m_started;
    Signal m_go;
    std::atomic<bool> m_ran{false};
    DWORD m_threadId = 0;
    // Starts with the answer the test does not want, so a body that never ran cannot pass for one
    // that saw a secondary thread.
    bool m_wasMainThread = true;
};

TEST(ThreadTest, JoinWithoutLimitReturnsOnceTheBodyHasReturned) {
    P<CBody> body = New<CBody>();
    P<IThread> thread = threads()->createThread(CDelegate(body.get(), &CBody::run));
    ASSERT_TRUE(body->m_started.wait(5000));
    body->m_go.set();
    // Zero means no limit here, not a poll: the call comes back only after the body has returned.
    thread->join(0);
    EXPECT_TRUE(body->m_ran);
    EXPECT_NE(body->m_threadId, GetCurrentThreadId());
}

TEST(ThreadTest, JoinRaisesWhenTheTimeRunsOutAndCanBeRepeated) {
    P<CBody> body = New<CBody>();
    P<IThread> thread = threads()->createThread(CDelegate(body.get(), &CBody::run));
    try {
        // m_go is still unset, so the body cannot end and the 10 ms must run out.
        thread->join(10);
        FAIL() << "join returned while the body was still waiting";
    } catch (const CException& error) {
        EXPECT_STREQ(error.what(), "timeout for thread join reached");
        EXPECT_EQ(narrow(error.getTitle()), "Error");
    }
    // The timeout left the thread running and the thread object usable, so the same thread can be
    // released and joined again.
    body->m_go.set();
    thread->join(5000);
    EXPECT_TRUE(body->m_ran);
}

struct PriorityCase {
    int level;
    int windowsPriority;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PriorityCase; otherwise a failing case is shown as raw bytes.
void PrintTo(const PriorityCase& c, std::ostream* out) {
    *out << "level " << c.level << " -> " << c.windowsPriority;
}

class ThreadPriorityTest : public ::testing::TestWithParam<PriorityCase> {};

// The body stays blocked on m_go while the priority is read, so the thread cannot end before the
// check.
TEST_P(ThreadPriorityTest, LevelsMapToTheWindowsPriorities) {
    P<CBody> body = New<CBody>();
    P<IThread> thread = threads()->createThread(CDelegate(body.get(), &CBody::run));
    thread->setPriority(GetParam().level);
    auto* impl = cast<win32::CThreadImpl>(thread.get());
    ASSERT_NE(impl, nullptr);
    // A second handle, opened by thread id, lets the test ask Windows itself rather than trust a
    // value kept by the framework.
    win32::CScopedHandle handle(OpenThread(THREAD_QUERY_INFORMATION, FALSE, impl->getThreadId()));
    ASSERT_TRUE(handle);
    EXPECT_EQ(GetThreadPriority(handle.get()), GetParam().windowsPriority);
    handle.reset();
    body->m_go.set();
    thread->join(0);
}

// Levels 0 to 6 run from idle to time critical, for example 5 gives THREAD_PRIORITY_HIGHEST.
// Levels outside that range, here 9 and -1, fall back to normal.
INSTANTIATE_TEST_SUITE_P(
    Table, ThreadPriorityTest,
    ::testing::Values(PriorityCase{0, THREAD_PRIORITY_IDLE}, PriorityCase{1, THREAD_PRIORITY_LOWEST},
                      PriorityCase{2, THREAD_PRIORITY_BELOW_NORMAL}, PriorityCase{3, THREAD_PRIORITY_NORMAL},
                      PriorityCase{4, THREAD_PRIORITY_ABOVE_NORMAL}, PriorityCase{5, THREAD_PRIORITY_HIGHEST},
                      PriorityCase{6, THREAD_PRIORITY_TIME_CRITICAL}, PriorityCase{9, THREAD_PRIORITY_NORMAL},
                      PriorityCase{-1, THREAD_PRIORITY_NORMAL}));

TEST(ThreadTest, DroppingTheThreadObjectAtOnceDoesNotStopTheThread) {
    bool bodyDestroyed = false;
    P<CBody> body = New<CBody>(&bodyDestroyed);
    P<IThread> thread = threads()->createThread(CDelegate(body.get(), &CBody::run, true));
    // The test keeps its own reference to the signal, because it gives up the body before it sets
    // it.
    P<ISignal> go = body->m_go.get();
    ASSERT_TRUE(body->m_started.wait(5000));
    thread.release();
    // The thread's own reference keeps its object, and the strong delegate keeps the body.
    body.release();
    // The body is still blocked on m_go, so only a lost reference could have destroyed it by now.
    EXPECT_FALSE(bodyDestroyed);
    go->set();
    // With the thread object given up there is nothing left to join, so the test polls for at most
    // 500 x 10 ms, which is 5 seconds.
    for (int i = 0; i < 500 && !bodyDestroyed; ++i)
        Sleep(10);
    EXPECT_TRUE(bodyDestroyed);
}

// A job that owns the thread running its own member: once the body has returned, nothing but the
// job's users may keep it alive.
class CJob : public CObject {
public:
    explicit CJob(std::atomic<bool>* destroyed) : m_destroyed(destroyed) {}
    ~CJob() override { *m_destroyed = true; }
    // The strong delegate closes a ring: the job holds the thread, the thread holds the delegate
    // and the delegate holds the job. It must be broken after run returns, or neither object is
    // ever destroyed.
    void start() { m_thread = threads()->createThread(CDelegate(this, &CJob::run, true)); }
    void run() { m_ran = true; }

    std::atomic<bool>* m_destroyed;
    std::atomic<bool> m_ran{false};
    P<IThread> m_thread;
};

TEST(ThreadTest, AThreadWhoseBodyIsItsOwnerLetsBothGo) {
    const int kJobs = 20;
    // Declared outside the loop because each destructor writes its flag, possibly after the
    // iteration that made the job has ended.
    std::atomic<bool> destroyed[kJobs] = {};
    for (int i = 0; i < kJobs; ++i) {
        P<CJob> job = New<CJob>(&destroyed[i]);
        job->start();
        job->m_thread->join(0);
        EXPECT_TRUE(job->m_ran);
    }
    // join may return before the thread has dropped its last reference, so destruction is awaited
    // for up to 5 seconds per job.
    for (int i = 0; i < kJobs; ++i) {
        for (int waited = 0; waited < 5000 && !destroyed[i]; waited += 10)
            Sleep(10);
        EXPECT_TRUE(destroyed[i]) << i;
    }
}

TEST(ThreadTest, AFrailDelegateDoesNotKeepItsTargetAlive) {
    bool destroyed = false;
    P<CBody> body = New<CBody>(&destroyed);
    {
        CDelegate frail(body.get(), &CBody::run, false);
        CDelegate copy(frail);
        EXPECT_FALSE(copy.isStrong());
        // Two frail delegates exist, yet the count is still the single reference held by body.
        EXPECT_EQ(body->getRefCount(), 1);
    }
    {
        CDelegate strong(body.get(), &CBody::run, true);
        CDelegate copy(strong);
        // One reference from body, one from strong and one from its copy make 3.
        EXPECT_EQ(body->getRefCount(), 3);
        // Leaves the two delegates as the only holders, so the body must live until both go at the
        // end of this block.
        body.release();
        EXPECT_FALSE(destroyed);
    }
    EXPECT_TRUE(destroyed);
}

// Member functions reached through a secondary base: the delegate must call them on that base.
class ICounter : public virtual IBase {
public:
    virtual void count() = 0;
};
// Listed first among the bases of CCounter, it moves the later ones away from the start of the
// object. A delegate that called through an unadjusted pointer would then work on the wrong bytes.
class CPadding {
public:
    virtual ~CPadding() = default;
    int padding[3] = {1, 2, 3};
};
class CCounter : public CPadding, public CObject, public virtual ICounter {
public:
    void count() override { ++m_count; }
    void countTwice() { m_count += 2; }
    int m_count = 0;
};

TEST(ThreadTest, DelegatesCallVirtualAndPlainMembersOnTheirObject) {
    P<CCounter> counter = New<CCounter>();
    ICounter* asInterface = counter.get();
    // The object is given twice, as IBase and as the ICounter on which count is called, since the
    // two pointers may differ.
    CDelegate virtualCall(static_cast<IBase*>(asInterface), asInterface, &ICounter::count, true);
    CDelegate plainCall(counter.get(), &CCounter::countTwice);
    CDelegate copied = virtualCall;
    virtualCall.invoke();
    copied();
    plainCall.invoke();
    // The virtual call and its copy add 1 each and countTwice adds 2, which makes 4.
    EXPECT_EQ(counter->m_count, 4);
    CDelegate empty;
    EXPECT_TRUE(empty.isEmpty());
    // Invoking an empty delegate must simply return.
    empty.invoke();
}

TEST(ThreadTest, OnlyTheFirstThreadOfTheProcessIsTheMainThread) {
    EXPECT_TRUE(threads()->isMainThread());
    P<CBody> body = New<CBody>();
    P<IThread> thread = threads()->createThread(CDelegate(body.get(), &CBody::run));
    body->m_go.set();
    thread->join(0);
    EXPECT_FALSE(body->m_wasMainThread);
    // The framework's id for a thread is the Windows id, so the two can be compared directly.
    EXPECT_EQ(threads()->getCurrentThreadId(), GetCurrentThreadId());
}

TEST(ThreadTest, AnErrorThatEscapesTheBodyIsRaisedByJoin) {
    P<CBody> body = New<CBody>();
    P<IThread> thread = threads()->createThread(CDelegate(body.get(), &CBody::fail));
    try {
        // The error was thrown on the other thread, and join raises it again on the thread that
        // calls it.
        thread->join(0);
        FAIL() << "join hid the body's error";
    } catch (const CException& error) {
        EXPECT_EQ(narrow(error.getTitle()), "Body error");
        EXPECT_STREQ(error.what(), "body failed");
    }
    // The same body serves a second thread. Its std::runtime_error is not a framework type, yet it
    // must arrive as a CException carrying the same text.
    P<IThread> second = threads()->createThread(CDelegate(body.get(), &CBody::failWithStandardError));
    try {
        second->join(0);
        FAIL() << "join hid the body's error";
    } catch (const CException& error) {
        EXPECT_STREQ(error.what(), "plain failure");
    }
}

// Stores an object in a framework slot and ends.
class CStoringBody : public CObject {
public:
    CStoringBody(IThreadLocalStorage* slot, IBase* value) : m_slot(slot), m_value(value) {}
    void run() {
        m_slot->setObject(m_value);
        // The test reads this slot later on its own thread and expects 0, which shows that values
        // are kept per thread.
        m_slot->setInt(7);
        // From now on only the thread's entry holds the value.
        m_value.release();
    }
    P<IThreadLocalStorage> m_slot;
    P<IBase> m_value;
};

class CProbe : public CObject {
public:
    explicit CProbe(bool* destroyed) : m_destroyed(destroyed) {}
    ~CProbe() override { *m_destroyed = true; }
    bool* m_destroyed;
};

TEST(ThreadTest, AThreadsStorageIsReleasedBeforeJoinReturns) {
    CThreadLocalStorageManager* manager = getGlobal<CThreadLocalStorageManager>();
    P<IThreadLocalStorage> slot = New<CThreadLocalStorage>();
    const int nodesBefore = manager->getNodeCount();
    bool destroyed = false;
    {
        P<CProbe> probe = New<CProbe>(&destroyed);
        P<CStoringBody> body = New<CStoringBody>(slot, probe);
        // Now the body alone holds the probe, and run hands that reference over to the thread's
        // storage entry.
        probe.release();
        P<IThread> thread = threads()->createThread(CDelegate(body.get(), &CStoringBody::run));
        body.release();
        thread->join(0);
        // No polling here: the thread's storage has to be emptied before join returns, not some
        // time later.
        EXPECT_TRUE(destroyed);
        EXPECT_EQ(manager->getNodeCount(), nodesBefore);
    }
    EXPECT_EQ(slot->getInt(), 0);
}

// join returns once the body has returned, while the system thread is still ending; until it has
// ended its stack (about a megabyte) still counts in the private bytes.
void waitUntilTheSystemThreadHasEnded(IThread* thread) {
    auto* impl = cast<win32::CThreadImpl>(thread);
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_NE(impl, nullptr);
    // The framework thread still holds its handle, so the id names this very thread.
    const win32::CScopedHandle handle(OpenThread(SYNCHRONIZE, FALSE, impl->getThreadId()));
    ASSERT_TRUE(handle);
    EXPECT_EQ(WaitForSingleObject(handle.get(), 10000), WAIT_OBJECT_0);
}

DWORD handleCount() {
    DWORD count = 0;
    GetProcessHandleCount(GetCurrentProcess(), &count);
    return count;
}

TEST(ThreadTest, TenThousandThreadsLeaveNothingBehind) {
    CThreadLocalStorageManager* manager = getGlobal<CThreadLocalStorageManager>();
    P<IThreadLocalStorage> slot = New<CThreadLocalStorage>();
    const int nodesBefore = manager->getNodeCount();
    // Runs count threads one after another and reads the private bytes once the last has ended.
    auto cycle = [&](int count, SIZE_T& bytesAfter) {
        for (int i = 0; i < count; ++i) {
            bool destroyed = false;
            // The probe is held by nothing but the body, so after run it lives only in the slot of
            // that thread.
            P<CStoringBody> body = New<CStoringBody>(slot, New<CProbe>(&destroyed));
            P<IThread> thread = threads()->createThread(CDelegate(body.get(), &CStoringBody::run));
            thread->join(0);
            ASSERT_TRUE(destroyed);
            if (i == count - 1)
                waitUntilTheSystemThreadHasEnded(thread);
        }
        // The reading goes out through a reference because the ASSERT macros need a function that
        // returns void.
        bytesAfter = kavu::test::privateBytes();
    };
    // The first round settles the heap and the runtime's own per-thread data.
    SIZE_T settled = 0, half = 0, all = 0;
    cycle(500, settled);
    // Taken after the first round, so handles that the runtime opens once and keeps are not
    // counted as growth.
    const DWORD handlesBefore = handleCount();
    cycle(5000, half);
    cycle(5000, all);
    EXPECT_EQ(manager->getNodeCount(), nodesBefore);
    // A leak of one node or signal per thread (tens of bytes) grows each half by well over the
    // bound; the heap taking one more block of pages grows only one of them.
    const long long firstHalf = static_cast<long long>(half) - static_cast<long long>(settled);
    // Converted to signed before subtracting, because the later reading can be the smaller one and
    // an unsigned difference would wrap to a huge number.
    const long long secondHalf = static_cast<long long>(all) - static_cast<long long>(half);
    // A leak of 32 bytes per thread would add 160,000 bytes to both halves, above the bound of
    // 65,536. A single jump of 1 MB in one half leaves the minimum small and passes.
    EXPECT_LT(std::min(firstHalf, secondHalf), 64 * 1024)
        << "private bytes went from " << settled << " to " << half << " to " << all;
    // A handle left behind by every thread shows here on Windows (Wine always counts 0).
    EXPECT_LT(handleCount(), handlesBefore + 100);
}

}  // namespace
}  // namespace kavu
