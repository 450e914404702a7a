/*
 * Checks storage per thread at three levels: the plain Windows slot, the manager that keeps a node
 * of values for a thread, and the slot object built on the manager. A node appears with a thread's
 * first write and can be dropped from any thread. Slot indexes are handed out, marked when
 * released and used again, and must then read as empty in all threads. Probe objects count their
 * destruction to show when a slot lets go, and a helper runs code on a second thread and joins it.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <vector>

#include "core/errors/CException.h"
#include "core/globals/CGlobalObjFactory.h"
#include "core/object/CObject.h"
#include "core/object/New.h"
#include "core/threads/CThreadLocalStorage.h"
#include "core/threads/CThreadLocalStorageManager.h"
#include "core/threads/ISimpleThreadLocalStorageFactory.h"
#include "core/threads/IThreadManager.h"
#include "core/threads/Signal.h"
#include "core/threads/win32/CSimpleThreadLocalStorage.h"

namespace kavu {
namespace {

// Adds to an outside counter when destroyed, which shows the moment the last reference went.
// Without a counter it is merely an object to store.
class CProbe : public CObject {
public:
    explicit CProbe(int* destroyed = nullptr) : m_destroyed(destroyed) {}
    ~CProbe() override {
        if (m_destroyed)
            ++*m_destroyed;
    }
    // Not owned; the counter must outlive the probe.
    int* m_destroyed;
};

// Runs a function on a framework thread and waits for it.
class CTask : public CObject {
public:
    template <class F>
    explicit CTask(F function) : m_function(function) {}
    void run() { m_function(); }
    // Lets a lambda that captures local variables run through CDelegate, which is given an object
    // and a member function.
    std::function<void()> m_function;
};

template <class F>
void onOtherThread(F function) {
    P<CTask> task = New<CTask>(function);
    // Joins at once, so the task outlives its thread and the function may use the caller's locals
    // by reference.
    getGlobal<IThreadManager>()->createThread(CDelegate(task.get(), &CTask::run))->join(0);
}

TEST(SimpleThreadLocalStorageTest, HoldsOneValuePerThread) {
    P<ISimpleThreadLocalStorage> slot = getGlobal<ISimpleThreadLocalStorageFactory>()->create();
    int here = 1;
    EXPECT_EQ(slot->getValue(), nullptr);
    slot->setValue(&here);
    // Starts as a valid address, so the null found later must have been read on the other thread.
    void* seenThere = &here;
    onOtherThread([&] {
        seenThere = slot->getValue();
        int there = 2;
        slot->setValue(&there);
    });
    EXPECT_EQ(seenThere, nullptr);
    EXPECT_EQ(slot->getValue(), &here);
}

TEST(SimpleThreadLocalStorageTest, RunningOutOfIndexesRaisesInsteadOfLosingValues) {
    std::vector<DWORD> taken;
    // Uses up the process's thread-local indexes so that the next request has to fail. The cap
    // merely keeps the loop finite.
    for (DWORD index; (index = TlsAlloc()) != TLS_OUT_OF_INDEXES && taken.size() < 100000;)
        taken.push_back(index);
    bool raised = false;
    try {
        New<win32::CSimpleThreadLocalStorage>();
    } catch (const CException&) {
        raised = true;
    }
    // The indexes go back before the checks, because the second one needs a free index, as does
    // later code in this process.
    for (DWORD index : taken)
        TlsFree(index);
    EXPECT_TRUE(raised);
    EXPECT_NE(New<win32::CSimpleThreadLocalStorage>(), nullptr);
}

class ThreadLocalStorageManagerTest : public ::testing::Test {
protected:
    // A manager of its own for each test, so indexes and counts start at 0 and other slots of the
    // program do not disturb them.
    P<CThreadLocalStorageManager> manager = New<CThreadLocalStorageManager>();
};

TEST_F(ThreadLocalStorageManagerTest, ReadingCreatesNothing) {
    const int slot = manager->allocateSlot();
    // Values not yet written read as 0 and null without making a node, so threads that merely look
    // cost no memory.
    EXPECT_EQ(manager->getInt(slot), 0);
    EXPECT_EQ(manager->getObject(slot), nullptr);
    EXPECT_EQ(manager->getNodeCount(), 0);
    manager->setInt(slot, 5);
    EXPECT_EQ(manager->getNodeCount(), 1);
    EXPECT_EQ(manager->getInt(slot), 5);
}

TEST_F(ThreadLocalStorageManagerTest, ReleasedIndexesComeBackEmptyAndTheEndShrinks) {
    EXPECT_EQ(manager->allocateSlot(), 0);
    EXPECT_EQ(manager->allocateSlot(), 1);
    EXPECT_EQ(manager->allocateSlot(), 2);
    manager->setInt(1, 11);
    manager->setInt(2, 22);
    int destroyed = 0;
    // The slot holds the sole reference, so destroyed tells exactly when the slot lets go.
    manager->setObject(2, New<CProbe>(&destroyed));
    int otherThreadValue = 0;
    // Leaves a value in another thread under the index about to be released; whoever gets the
    // index next must not find it.
    onOtherThread([&] { manager->setInt(1, 33); });

    // Index 2 above it is still in use, so the count stays at 3 and index 1 is just marked as
    // free.
    manager->releaseSlot(1);
    EXPECT_EQ(manager->getSlotCount(), 3);
    EXPECT_EQ(manager->getInt(1), 0);
    // With the last index gone, the marked one below goes too, and the count falls from 3 to 1.
    manager->releaseSlot(2);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(manager->getSlotCount(), 1);

    EXPECT_EQ(manager->allocateSlot(), 1);
    EXPECT_EQ(manager->allocateSlot(), 2);
    EXPECT_EQ(manager->getInt(1), 0);
    EXPECT_EQ(manager->getInt(2), 0);
    EXPECT_EQ(manager->getObject(2), nullptr);
    // This thread never wrote to the reused index. The 33 stored earlier came from another thread
    // and must not turn up here.
    onOtherThread([&] { otherThreadValue = manager->getInt(1); });
    EXPECT_EQ(otherThreadValue, 0);
    // Releasing the last index also gives back the marked one below it.
    manager->releaseSlot(1);
    EXPECT_EQ(manager->getSlotCount(), 3);
    manager->releaseSlot(2);
    EXPECT_EQ(manager->getSlotCount(), 1);
    manager->releaseSlot(0);
    EXPECT_EQ(manager->getSlotCount(), 0);
}

TEST_F(ThreadLocalStorageManagerTest, ReplacingASlotReusesTheReleasedIndex) {
    const int kept = manager->allocateSlot();
    int current = manager->allocateSlot();
    manager->setInt(kept, 7);
    int otherThreadValue = -1;
    // The usual way a member slot is replaced: the new one is made before the old one goes.
    for (int i = 0; i < 1000; ++i) {
        // With kept at 0, the new index alternates between 2 and 1, because the one released in
        // the round before is free again. The slot count therefore never passes 3.
        const int next = manager->allocateSlot();
        EXPECT_EQ(manager->getInt(next), 0) << i;
        EXPECT_EQ(manager->getObject(next), nullptr) << i;
        manager->setInt(next, i + 1);
        manager->setObject(next, New<CProbe>());
        manager->releaseSlot(current);
        current = next;
    }
    EXPECT_LE(manager->getSlotCount(), 3);
    onOtherThread([&] { otherThreadValue = manager->getInt(current); });
    EXPECT_EQ(otherThreadValue, 0);
    EXPECT_EQ(manager->getInt(kept), 7);

    // A released middle index is given out again, empty in every thread.
    const int middle = manager->allocateSlot();
    // Lies above middle and stays allocated, so releasing middle leaves a gap instead of
    // shortening the range.
    const int top = manager->allocateSlot();
    manager->setInt(middle, 5);
    onOtherThread([&] { manager->setInt(middle, 6); });
    manager->releaseSlot(middle);
    EXPECT_EQ(manager->allocateSlot(), middle);
    EXPECT_EQ(manager->getInt(middle), 0);
    onOtherThread([&] { otherThreadValue = manager->getInt(middle); });
    EXPECT_EQ(otherThreadValue, 0);
    manager->releaseSlot(top);
    manager->releaseSlot(middle);
}

TEST(ThreadLocalStorageTest, ReplacedSlotObjectsDoNotGrowTheSlotCount) {
    P<CThreadLocalStorageManager> global = getGlobal<CThreadLocalStorageManager>();
    P<CThreadLocalStorage> slot = New<CThreadLocalStorage>();
    // Counted after the first slot exists. Each round holds the old and the new slot together for
    // a moment, hence the allowance of one.
    const int before = global->getSlotCount();
    for (int i = 0; i < 1000; ++i) {
        P<CThreadLocalStorage> replacement = New<CThreadLocalStorage>();
        replacement->setInt(i);
        // Drops the last reference to the old slot object, which must give its index back for the
        // count to stay level.
        slot = replacement;
    }
    EXPECT_LE(global->getSlotCount(), before + 1);
}

TEST_F(ThreadLocalStorageManagerTest, ASlotAllocatedLaterGrowsAnExistingNode) {
    const int first = manager->allocateSlot();
    manager->setInt(first, 1);
    // The thread's node was made when there was one slot, so writing to this one has to enlarge it
    // and keep the value already there.
    const int later = manager->allocateSlot();
    EXPECT_EQ(manager->getInt(later), 0);
    manager->setInt(later, 2);
    EXPECT_EQ(manager->getInt(first), 1);
    EXPECT_EQ(manager->getInt(later), 2);
    // Still 1: the node was extended, not joined by a second one.
    EXPECT_EQ(manager->getNodeCount(), 1);
}

TEST_F(ThreadLocalStorageManagerTest, ObjectsAreHeldAndReplacedSafely) {
    const int slot = manager->allocateSlot();
    int destroyed = 0;
    P<CProbe> probe = New<CProbe>(&destroyed);
    manager->setObject(slot, probe);
    // Storing the same object again must leave one reference in the slot. A surplus one would keep
    // the probe alive when the slot is cleared below.
    manager->setObject(slot, probe);
    CProbe* raw = probe.get();
    // Gives up the test's own reference, so from here the slot alone keeps the probe alive.
    probe.release();
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(manager->getObject(slot), static_cast<IBase*>(raw));
    manager->setObject(slot, nullptr);
    EXPECT_EQ(destroyed, 1);
}

TEST_F(ThreadLocalStorageManagerTest, ADroppedNodeIsNeverUsedAgain) {
    const int slot = manager->allocateSlot();
    int destroyed = 0;
    manager->setInt(slot, 9);
    manager->setObject(slot, New<CProbe>(&destroyed));
    // Without an argument it drops the node of the calling thread and releases the objects stored
    // in it.
    manager->dropNode();
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(manager->getNodeCount(), 0);
    // The thread's slot no longer leads to the freed node.
    EXPECT_EQ(manager->getInt(slot), 0);
    EXPECT_EQ(manager->getObject(slot), nullptr);
    // The next write makes a fresh node, so a thread can go on using its slots after a drop.
    manager->setInt(slot, 4);
    EXPECT_EQ(manager->getInt(slot), 4);
    EXPECT_EQ(manager->getNodeCount(), 1);
}

TEST_F(ThreadLocalStorageManagerTest, DroppingAnotherThreadsNodeEmptiesItSafely) {
    const int slot = manager->allocateSlot();
    int destroyed = 0;
    // The three signals fix the order: the thread stores, the test drops its node, the thread
    // looks again. The waits have no limit, so a missing set would hang the test.
    Signal stored;
    Signal dropped;
    Signal checked;
    uint64_t otherId = 0;
    int valueAfterDrop = -1;
    P<CTask> task = New<CTask>([&] {
        otherId = GetCurrentThreadId();
        manager->setInt(slot, 3);
        manager->setObject(slot, New<CProbe>(&destroyed));
        stored.set();
        // Keeps the thread alive and out of its node while the test removes it.
        dropped.wait(-1);
        valueAfterDrop = manager->getInt(slot);
        manager->setInt(slot, 8);
        // Packs both readings into one number: 0 after the drop and 8 after the new write give 80.
        // A leftover 3 would give 83.
        valueAfterDrop += 10 * manager->getInt(slot);
        checked.set();
    });
    P<IThread> thread = getGlobal<IThreadManager>()->createThread(CDelegate(task.get(), &CTask::run));
    stored.wait(-1);
    // The id was written before stored was set, so it can be read here.
    manager->dropNode(otherId);
    // The other thread is still waiting, so the probe was destroyed by the drop itself and not by
    // that thread ending.
    EXPECT_EQ(destroyed, 1);
    dropped.set();
    checked.wait(-1);
    thread->join(0);
    EXPECT_EQ(valueAfterDrop, 80);
}

TEST(ThreadLocalStorageTest, FrameworkSlotsArePerThreadAndStartEmpty) {
    P<CThreadLocalStorage> slot = New<CThreadLocalStorage>();
    slot->setInt(42);
    // Starts at -1 so that the 0 expected later must come from the slot as the other thread sees
    // it.
    int seen = -1;
    onOtherThread([&] {
        seen = slot->getInt();
        slot->setInt(43);
    });
    EXPECT_EQ(seen, 0);
    EXPECT_EQ(slot->getInt(), 42);
}

TEST(ThreadLocalStorageTest, TheGlobalsAreOneObjectEach) {
    EXPECT_EQ(getGlobal<CThreadLocalStorage>().get(), getGlobal<CThreadLocalStorage>().get());
    EXPECT_EQ(getGlobal<CThreadLocalStorageManager>().get(), getGlobal<CThreadLocalStorageManager>().get());
}

}  // namespace
}  // namespace kavu
