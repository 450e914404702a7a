/*
 * Checks how a tracker passes reports of allocated and freed bytes on to its listeners. CListener
 * appends its name, a sign and the byte count to a log string that listeners share, so one
 * comparison shows who was told, in what order and of how much. Some listeners change the
 * tracker's list from inside a report. A listener added with addListener is not kept alive, so the
 * tests remove it before its own reference goes.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/globals/CGlobalObjFactory.h"
#include "core/memory/CAllocationTracker.h"
#include "core/object/CObject.h"
#include "core/object/New.h"

namespace kavu {
namespace {

// The log and the destroyed flag are borrowed, so both must outlive the listener; the tests
// declare them first.
class CListener : public CObject, public virtual IAllocationTrackerListener {
public:
    CListener(std::string name, std::string* log, bool* destroyed = nullptr)
        : m_name(std::move(name)), m_log(log), m_destroyed(destroyed) {}
    ~CListener() override {
        if (m_destroyed)
            *m_destroyed = true;
    }
    void allocated(int32_t bytes) override {
        *m_log += m_name + "+" + std::to_string(bytes) + " ";
        // The pointer is cleared before the call, so the extra listener is added during one report
        // only. m_tracker must be set whenever m_addOnReport is.
        if (m_addOnReport) {
            IAllocationTrackerListener* added = m_addOnReport;
            m_addOnReport = nullptr;
            m_tracker->addListener(added);
        }
    }
    void freed(int32_t bytes) override { *m_log += m_name + "-" + std::to_string(bytes) + " "; }

    std::string m_name;
    std::string* m_log;
    bool* m_destroyed;
    // Uncounted on purpose of ownership: a counted pointer would form a cycle with a tracker that
    // owns this listener.
    IAllocationTracker* m_tracker = nullptr;
    IAllocationTrackerListener* m_addOnReport = nullptr;
};

TEST(AllocationTrackerTest, ReportsGoToEveryListenerOldestFirst) {
    std::string log;
    P<CAllocationTracker> tracker = New<CAllocationTracker>();
    // Reports without a listener must pass quietly, and they are not replayed later: the log
    // starts with "a+100".
    tracker->allocated(1);
    tracker->freed(1);
    P<CListener> first = New<CListener>("a", &log);
    P<CListener> second = New<CListener>("b", &log);
    tracker->addListener(first);
    tracker->addListener(second);
    tracker->allocated(100);
    tracker->freed(100);
    EXPECT_EQ(log, "a+100 b+100 a-100 b-100 ");
    tracker->removeListener(first);
    tracker->removeListener(second);
}

TEST(AllocationTrackerTest, AListenerAddedDuringAReportHearsThatReport) {
    std::string log;
    P<CAllocationTracker> tracker = New<CAllocationTracker>();
    P<CListener> first = New<CListener>("a", &log);
    P<CListener> late = New<CListener>("z", &log);
    first->m_tracker = tracker;
    first->m_addOnReport = late;
    tracker->addListener(first);
    // The list grows while the report is under way, and the new last entry must still be reached.
    tracker->allocated(8);
    EXPECT_EQ(log, "a+8 z+8 ");
    tracker->removeListener(first);
    tracker->removeListener(late);
}

TEST(AllocationTrackerTest, AListenerThatRemovesItselfLetsTheNextOneHearTheReport) {
    std::string log;
    P<CAllocationTracker> tracker = New<CAllocationTracker>();
    class CLeaving : public CListener {
    public:
        using CListener::CListener;
        void allocated(int32_t bytes) override {
            CListener::allocated(bytes);
            m_tracker->removeListener(this);
        }
    };
    P<CListener> first = New<CListener>("a", &log);
    P<CLeaving> leaving = New<CLeaving>("l", &log);
    leaving->m_tracker = tracker;
    P<CListener> next = New<CListener>("n", &log);
    tracker->addListener(first);
    tracker->addOwnedListener(leaving);
    tracker->addListener(next);
    // From here on the tracker's reference is what keeps the listener alive, and the listener
    // gives that up inside its own allocated. The removal also shifts the entries behind it, yet
    // "n" must not be skipped.
    leaving.release();
    tracker->allocated(4);
    EXPECT_EQ(log, "a+4 l+4 n+4 ");
    log.clear();
    tracker->allocated(5);
    EXPECT_EQ(log, "a+5 n+5 ");
    tracker->removeListener(first);
    tracker->removeListener(next);
}

TEST(AllocationTrackerTest, OnlyOwnedListenersAreKeptAlive) {
    std::string log;
    bool frailDestroyed = false;
    bool ownedDestroyed = false;
    P<CListener> frail = New<CListener>("f", &log, &frailDestroyed);
    {
        P<CAllocationTracker> tracker = New<CAllocationTracker>();
        tracker->addListener(frail);
        // The count is still 1, so the tracker took no reference of its own.
        EXPECT_EQ(frail->getRefCount(), 1);
        tracker->addOwnedListener(New<CListener>("o", &log, &ownedDestroyed));
        EXPECT_FALSE(ownedDestroyed);
        tracker->allocated(3);
        EXPECT_EQ(log, "f+3 o+3 ");
        EXPECT_TRUE(tracker->removeListener(frail));
    }
    // The end of the block destroyed the tracker and with it the last reference to the owned
    // listener; the other is still held by the test.
    EXPECT_TRUE(ownedDestroyed);
    EXPECT_FALSE(frailDestroyed);
}

TEST(AllocationTrackerTest, RemovingTakesOneEntryAndReportsWhetherThereWasOne) {
    std::string log;
    P<CAllocationTracker> tracker = New<CAllocationTracker>();
    P<CListener> twice = New<CListener>("t", &log);
    P<CListener> never = New<CListener>("n", &log);
    // Adding twice makes two entries. One removal leaves one, so freed(2) is logged once, and the
    // third removal finds nothing.
    tracker->addListener(twice);
    tracker->addListener(twice);
    EXPECT_TRUE(tracker->removeListener(twice));
    tracker->freed(2);
    EXPECT_EQ(log, "t-2 ");
    EXPECT_FALSE(tracker->removeListener(never));
    EXPECT_TRUE(tracker->removeListener(twice));
    EXPECT_FALSE(tracker->removeListener(twice));
}

TEST(AllocationTrackerTest, TheGlobalTrackerIsOneObject) {
    EXPECT_NE(getGlobal<IAllocationTracker>().get(), nullptr);
    EXPECT_EQ(getGlobal<IAllocationTracker>().get(), getGlobal<IAllocationTracker>().get());
}

}  // namespace
}  // namespace kavu
