/*
 * Checks the reference count that objects carry and the atomic helpers for counters. Objects with
 * probes in their destructors record what the count looked like when they died, which shows that
 * the last release sets it far below zero first. The atomic tests then check return values one by
 * one and finally run four threads against one counter.
 */
#include "core/object/CReferencable.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "core/object/Atomic.h"
#include "core/object/CObject.h"
#include "core/object/New.h"
#include "core/object/P.h"

namespace kavu {
namespace {

// Records each destruction and the count its destructor saw.
class CCounted : public CObject {
public:
    // The vector must outlive the object, whose destructor appends to it. Copying an instance
    // copies this pointer too, so a copy reports to the same vector.
    explicit CCounted(std::vector<int>* destroyed = nullptr) : m_destroyed(destroyed) {}
    ~CCounted() override {
        if (m_destroyed)
            m_destroyed->push_back(getRefCount());
    }

private:
    std::vector<int>* m_destroyed;
};

// Hands itself to a "listener" while it is destroyed, as members that notify others do.
class CSelfReferencing : public CObject {
public:
    explicit CSelfReferencing(int* destructions) : m_destructions(destructions) {}
    ~CSelfReferencing() override {
        ++*m_destructions;
        // Taking this reference lifts the count from -1000000 to -999999, and dropping it leads
        // back to -1000000. That never passes zero, so the destructor is not entered a second
        // time.
        P<CSelfReferencing> self(this);
        m_countSeen = getRefCount();
    }
    // Static, because the object is gone by the time the test reads the value.
    static int m_countSeen;

private:
    int* m_destructions;
};
int CSelfReferencing::m_countSeen = 0;

TEST(CReferencableTest, NewObjectHoldsOnlyTheCreatorsReference) {
    P<CCounted> object = New<CCounted>();
    EXPECT_EQ(1, object->getRefCount());
}

TEST(CReferencableTest, LastReleaseMarksTheCountBeforeDestroying) {
    std::vector<int> destroyed;
    // Created with one reference, so the added one makes two: the first release leaves one and the
    // second destroys.
    CCounted* object = new CCounted(&destroyed);
    object->addRef();
    object->release();
    EXPECT_TRUE(destroyed.empty());
    object->release();
    ASSERT_EQ(1u, destroyed.size());
    EXPECT_EQ(-1000000, destroyed[0]);
}

TEST(CReferencableTest, ReferenceTakenAndDroppedDuringDestructionDestroysOnce) {
    int destructions = 0;
    // The temporary handle is the only owner, so the object dies at the end of this statement.
    New<CSelfReferencing>(&destructions);
    EXPECT_EQ(1, destructions);
    EXPECT_EQ(-1000000 + 1, CSelfReferencing::m_countSeen);
}

TEST(CReferencableTest, CopyStartsWithItsOwnSingleReference) {
    std::vector<int> destroyed;
    P<CCounted> original = New<CCounted>(&destroyed);
    P<CCounted> extra = original;
    P<CCounted> copy = New<CCounted>(*original);
    EXPECT_EQ(1, copy->getRefCount());
    EXPECT_EQ(2, original->getRefCount());

    *copy = *original;
    // Assigning the objects copies their members but must leave both counts alone, since the
    // handles pointing at each have not changed.
    EXPECT_EQ(1, copy->getRefCount());
    EXPECT_EQ(2, original->getRefCount());

    copy.release();
    ASSERT_EQ(1u, destroyed.size());
    EXPECT_EQ(-1000000, destroyed[0]);
}

TEST(AtomicTest, DecrementReportsWhetherTheCounterIsStillNonZero) {
    struct Case {
        int before;
        bool expected;
    };
    // The result tells whether the new value differs from zero. From 0 the counter drops to -1 and
    // reports true, and a count already marked for destruction does the same, so only the step
    // from 1 to 0 reports the end.
    for (Case c : {Case{2, true}, Case{1, false}, Case{0, true}, Case{-1000000, true}}) {
        int counter = c.before;
        EXPECT_EQ(c.expected, atomicDecrement(&counter)) << "from " << c.before;
        EXPECT_EQ(c.before - 1, counter);
    }
}

TEST(AtomicTest, AddReturnsThePreviousValueAndSubtractTakesAway) {
    int counter = 5;
    EXPECT_EQ(5, atomicAdd(&counter, 7));
    EXPECT_EQ(12, counter);
    atomicSubtract(&counter, 20);
    EXPECT_EQ(-8, counter);
    atomicIncrement(&counter);
    EXPECT_EQ(-7, counter);
}

TEST(AtomicTest, ConcurrentUpdatesLoseNothing) {
    int counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&counter] {
            for (int i = 0; i < 100000; ++i) {
                atomicIncrement(&counter);
                atomicAdd(&counter, 3);
                atomicSubtract(&counter, 2);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    // Each round adds 1 and 3 and takes 2 away, a net gain of 2, so four threads must end at
    // exactly 800000.
    EXPECT_EQ(4 * 100000 * 2, counter);
}

}  // namespace
}  // namespace kavu
