/*
 * Checks how a worker manager derives its interval from its workers, in which order it runs them,
 * and which of them it keeps alive. The test worker states a fixed interval, counts the calls it
 * receives and appends its name to a log, so the log string shows the exact order of a step.
 * Managers are workers themselves, which lets the tests nest them, follow an interval upwards and
 * try to close cycles. A worker added with addWorker is not referenced by the manager, so it has
 * to be removed or outlive the manager.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "core/errors/CInvalidArgError.h"
#include "core/globals/CGlobalObjFactory.h"
#include "core/object/CObject.h"
#include "core/object/New.h"
#include "core/threads/CWorkerManager.h"
#include "system/ITimeManager.h"

namespace kavu {
namespace {

// A worker that states an interval and writes its name into a shared log when it works.
class CTestWorker : public CObject, public virtual IWorker {
public:
    CTestWorker(int interval, std::string name = std::string(), std::string* log = nullptr, bool* destroyed = nullptr)
        : m_interval(interval), m_name(std::move(name)), m_log(log), m_destroyed(destroyed) {}
    ~CTestWorker() override {
        if (m_destroyed)
            *m_destroyed = true;
    }
    // The name is logged before the removal, so a worker that removes itself still shows up in the
    // log of that step.
    void work() override {
        if (m_log)
            *m_log += m_name;
        if (m_removeFrom)
            m_removeFrom->removeWorker(this);
    }
    int64_t getLastWorkTime() override { return 0; }
    // Counts every question, so a test can tell which workers the manager consulted while it
    // computed its interval.
    int getInterval() override {
        ++m_intervalAsked;
        return m_interval;
    }
    void onAttached(IWorkerManager*) override { ++m_attached; }
    bool onDetached(IWorkerManager*) override {
        ++m_detached;
        return true;
    }

    int m_interval;
    std::string m_name;
    std::string* m_log;
    bool* m_destroyed;
    // When set, the worker takes itself out of this manager during work.
    IWorkerManager* m_removeFrom = nullptr;
    int m_intervalAsked = 0;
    int m_attached = 0;
    int m_detached = 0;
};

TEST(WorkerManagerTest, TheIntervalIsTheCommonDivisorOfTheStatedIntervals) {
    P<CWorkerManager> manager = New<CWorkerManager>();
    // Without workers there is no interval to state, and the result is 0.
    EXPECT_EQ(manager->getInterval(), 0);
    P<CTestWorker> a = New<CTestWorker>(100);
    P<CTestWorker> b = New<CTestWorker>(150);
    P<CTestWorker> none = New<CTestWorker>(0);
    manager->addWorker(a);
    EXPECT_EQ(manager->getInterval(), 100);
    manager->addWorker(b);
    manager->addWorker(none);
    // The greatest common divisor of 100 and 150 is 50; the worker that states 0 has no say.
    EXPECT_EQ(manager->getInterval(), 50);
    EXPECT_EQ(a->m_attached, 1);

    // 7 brings the divisor to 1, and the workers after it are not asked any more.
    P<CTestWorker> seven = New<CTestWorker>(7);
    P<CTestWorker> last = New<CTestWorker>(40);
    manager->addWorker(seven);
    manager->addWorker(last);
    const int askedBefore = last->m_intervalAsked;
    // Forces a new computation: 100 and 150 give 50, and 50 with 7 gives 1. No further worker can
    // lower that, so the one stating 40 is skipped.
    manager->updateInterval(a);
    EXPECT_EQ(manager->getInterval(), 1);
    EXPECT_EQ(last->m_intervalAsked, askedBefore);

    // The casts give the list one element type, which a braced list in a range loop needs.
    for (IWorker* worker : {static_cast<IWorker*>(a), static_cast<IWorker*>(b), static_cast<IWorker*>(none),
                            static_cast<IWorker*>(seven), static_cast<IWorker*>(last)})
        manager->removeWorker(worker);
    EXPECT_EQ(manager->getInterval(), 0);
    EXPECT_EQ(a->m_detached, 1);
}

struct IntervalCase {
    std::vector<int> intervals;
    int expected;
};

// Prints a case as, for example, {100,150,0} -> 50 when it fails; GoogleTest looks it up in the
// namespace of the type.
void PrintTo(const IntervalCase& c, std::ostream* out) {
    *out << "{";
    for (size_t i = 0; i < c.intervals.size(); ++i)
        *out << (i ? "," : "") << c.intervals[i];
    *out << "} -> " << c.expected;
}

class WorkerIntervalTest : public ::testing::TestWithParam<IntervalCase> {};

TEST_P(WorkerIntervalTest, Computes) {
    P<CWorkerManager> manager = New<CWorkerManager>();
    // The manager takes no reference to these workers, so this vector has to keep them alive until
    // they are removed.
    std::vector<P<CTestWorker>> workers;
    for (int interval : GetParam().intervals) {
        workers.push_back(New<CTestWorker>(interval));
        manager->addWorker(workers.back());
    }
    EXPECT_EQ(manager->getInterval(), GetParam().expected);
    for (auto& worker : workers)
        manager->removeWorker(worker);
}

// In {60, 0, 45, 30} the zero is passed over, 60 and 45 give 15, and 30 leaves it at 15. A
// negative interval, as in {-20, 100}, brings the result down to 1.
INSTANTIATE_TEST_SUITE_P(Table, WorkerIntervalTest,
                         ::testing::Values(IntervalCase{{250}, 250}, IntervalCase{{0, 0}, 0}, IntervalCase{{}, 0},
                                           IntervalCase{{100, 150, 0}, 50}, IntervalCase{{60, 0, 45, 30}, 15},
                                           IntervalCase{{-20, 100}, 1}, IntervalCase{{1000, 1}, 1}));

TEST(WorkerManagerTest, NestedManagersPassTheirIntervalUp) {
    // Declared before the parent and so destroyed after it, which matters because this worker is
    // never removed.
    P<CTestWorker> idle = New<CTestWorker>(0);
    P<CWorkerManager> parent = New<CWorkerManager>();
    P<CWorkerManager> child = New<CWorkerManager>();
    P<CTestWorker> fast = New<CTestWorker>(30);
    parent->addWorker(idle);
    parent->addWorker(child);
    // A child manager without workers states 0, so it counts as little as the idle worker.
    EXPECT_EQ(parent->getInterval(), 0);
    child->addWorker(fast);
    EXPECT_EQ(child->getInterval(), 30);
    // Nothing was called on the parent: the child reported its change from 0 to 30 by itself.
    EXPECT_EQ(parent->getInterval(), 30);
    child->removeWorker(fast);
    EXPECT_EQ(parent->getInterval(), 0);
    parent->removeWorker(child);
}

TEST(WorkerManagerTest, WorkRunsNewestFirstAndStampsTheStep) {
    std::string log;
    P<CWorkerManager> manager = New<CWorkerManager>();
    P<CTestWorker> a = New<CTestWorker>(10, "a", &log);
    P<CTestWorker> b = New<CTestWorker>(10, "b", &log);
    P<CTestWorker> c = New<CTestWorker>(10, "c", &log);
    manager->addWorker(a);
    manager->addWorker(b);
    manager->addWorker(c);
    // Stays 0 until the first step has run.
    EXPECT_EQ(manager->getLastWorkTime(), 0);
    const int64_t before = getGlobal<ITimeManager>()->getTimeMs();
    manager->work();
    const int64_t after = getGlobal<ITimeManager>()->getTimeMs();
    EXPECT_EQ(log, "cba");
    // The stamp is taken from the clock during work, so it must lie between the readings before
    // and after.
    EXPECT_GE(manager->getLastWorkTime(), before);
    EXPECT_LE(manager->getLastWorkTime(), after);

    // A worker that removes itself does not cut the step short.
    b->m_removeFrom = manager;
    log.clear();
    manager->work();
    // b logs its name and then leaves the list in mid-step, and a must still get its turn. Only
    // the next step runs without b.
    EXPECT_EQ(log, "cba");
    log.clear();
    manager->work();
    EXPECT_EQ(log, "ca");
    manager->removeWorker(a);
    manager->removeWorker(c);
}

TEST(WorkerManagerTest, AWorkerThatRemovesAnotherMakesNoneRunTwice) {
    std::string log;
    P<CWorkerManager> manager = New<CWorkerManager>();
    P<CTestWorker> a = New<CTestWorker>(10, "a", &log);
    P<CTestWorker> b = New<CTestWorker>(10, "b", &log);
    P<CTestWorker> c = New<CTestWorker>(10, "c", &log);
    manager->addWorker(a);
    manager->addWorker(b);
    manager->addOwnedWorker(c);
    // c, the newest, runs first and removes b, which has not run yet in this step.
    class CRemover : public CTestWorker {
    public:
        using CTestWorker::CTestWorker;
        // Logs first and then removes the other worker. The pointer is cleared so that a later
        // step does not remove it again.
        void work() override {
            CTestWorker::work();
            if (m_other)
                m_manager->removeWorker(m_other);
            m_other = nullptr;
        }
        IWorkerManager* m_manager = nullptr;
        IWorker* m_other = nullptr;
    };
    P<CRemover> remover = New<CRemover>(10, "r", &log);
    remover->m_manager = manager;
    remover->m_other = b;
    manager->addWorker(remover);
    manager->work();
    // The remover was added last and runs first, taking b out before its turn. c and a follow once
    // each, although the list became shorter under the running step.
    EXPECT_EQ(log, "rca");
    // Four workers were added and b was removed, which leaves 3.
    EXPECT_EQ(manager->getWorkerCount(), 3);
    manager->removeWorker(remover);
    manager->removeWorker(a);
}

TEST(WorkerManagerTest, AManagerCannotContainItself) {
    P<CWorkerManager> top = New<CWorkerManager>();
    P<CWorkerManager> middle = New<CWorkerManager>();
    P<CWorkerManager> bottom = New<CWorkerManager>();
    top->addWorker(middle);
    middle->addOwnedWorker(bottom);
    // Each pair (manager, worker) would close a cycle: directly, or through the managers between.
    const std::vector<std::pair<CWorkerManager*, CWorkerManager*>> cycles = {
        {top, top}, {middle, top}, {bottom, top}, {bottom, middle}, {middle, middle}, {bottom, bottom}};
    for (const auto& cycle : cycles) {
        // Both ways of adding must refuse the cycle, since ownership makes no difference to
        // endless recursion in work.
        for (bool owned : {false, true}) {
            const int before = cycle.first->getWorkerCount();
            if (owned)
                EXPECT_THROW(cycle.first->addOwnedWorker(cycle.second), CInvalidArgError);
            else
                EXPECT_THROW(cycle.first->addWorker(cycle.second), CInvalidArgError);
            // A refused add must leave the list as it was, not throw after the worker is already
            // in.
            EXPECT_EQ(cycle.first->getWorkerCount(), before);
        }
    }
    // A manager may still sit twice in one tree where no cycle forms.
    P<CWorkerManager> side = New<CWorkerManager>();
    top->addWorker(side);
    middle->addWorker(side);
    // side is reached twice here, once from top and once from middle, and the step must still come
    // to an end.
    top->work();
    middle->removeWorker(side);
    top->removeWorker(side);
    middle->removeWorker(bottom);
    top->removeWorker(middle);
}

TEST(WorkerManagerTest, OnlyOwnedWorkersAreKeptAlive) {
    bool frailDestroyed = false;
    bool ownedDestroyed = false;
    P<CTestWorker> frail = New<CTestWorker>(5, "f", nullptr, &frailDestroyed);
    P<CTestWorker> owned = New<CTestWorker>(5, "o", nullptr, &ownedDestroyed);
    // Stays usable after owned is released, because the manager still holds the object.
    CTestWorker* ownedRaw = owned.get();
    {
        P<CWorkerManager> manager = New<CWorkerManager>();
        manager->addWorker(frail);
        manager->addOwnedWorker(owned);
        // The single reference is the test's own; being added did not raise the count.
        EXPECT_EQ(frail->getRefCount(), 1);
        owned.release();
        EXPECT_FALSE(ownedDestroyed);
        manager->removeWorker(frail);
        // Removing one worker must not detach its neighbour.
        EXPECT_EQ(ownedRaw->m_detached, 0);
    }
    EXPECT_TRUE(ownedDestroyed);
    EXPECT_FALSE(frailDestroyed);
    EXPECT_EQ(frail->m_detached, 1);
}

}  // namespace
}  // namespace kavu
