/*
 * Pins down the growth, element moves and reference handling of the array templates, and the
 * listener list that can hold entries with or without a reference. The fixture keeps one reference
 * to each of five named objects, so a count above one tells that an array still holds the object.
 * Order is checked by joining the names into a string, and leftovers by raising the count to the
 * capacity and looking into the slots behind the old end. Plain int and CRect arrays cover growth
 * and copying, arrays of P<IBase> the release of elements.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/collections/TCleaningSimpleArray.h"
#include "core/collections/TFrailArray.h"
#include "core/collections/TSimpleArray.h"
#include "core/object/New.h"
#include "core/values/CRect.h"
#include "tests/core/collections/TestObjects.h"

namespace kavu {
namespace {

using test::CTestObject;

class SimpleArrayTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"a", "b", "c", "d", "e"})
            objects.push_back(New<CTestObject>(name));
    }

    // Adds the first n fixture objects in order; n may be at most 5, the number SetUp creates.
    template <class Array>
    void fill(Array& array, int n) {
        for (int i = 0; i < n; ++i)
            array.add(P<IBase>(objects[static_cast<size_t>(i)].get()));
    }

    // Joins the element names in index order, with "-" for an empty slot, so that a hole shows up
    // in the comparison instead of crashing the test.
    template <class Array>
    static std::string names(Array& array) {
        std::string result;
        for (int i = 0; i < array.getCount(); ++i) {
            IBase* element = array[i].get();
            result += element ? dynamic_cast<CTestObject*>(element)->name() : std::string("-");
        }
        return result;
    }

    // One reference per object is held here for the whole test, which makes 1 the count of an
    // object that no array holds.
    std::vector<P<CTestObject>> objects;
};

TEST_F(SimpleArrayTest, GrowStepDefaultsToTenAndGrowsByTheStep) {
    // A step of zero or less would leave no room to grow by, so it is replaced by 10.
    for (int step : {0, -5}) {
        TSimpleArray<int> array(step);
        EXPECT_EQ(10, array.growStep) << step;
    }
    TSimpleArray<int> array(10);
    // The eleventh element no longer fits the first block of 10, and one more step makes 20.
    for (int i = 0; i < 11; ++i)
        array.add(i);
    EXPECT_EQ(20, array.getCapacity());
    EXPECT_EQ(11, array.getCount());

    TSimpleArray<int> partly(10);
    for (int i = 0; i < 9; ++i)
        partly.add(i);
    // Opening 3 slots needs 9 + 3 = 12 places and so grows to 20. The old elements shift up by 3:
    // value 0 lands at index 3 and value 8 at index 11.
    partly.insertSlots(0, 3);
    EXPECT_EQ(20, partly.getCapacity());
    EXPECT_EQ(12, partly.getCount());
    EXPECT_EQ(0, partly[3]);
    EXPECT_EQ(8, partly[11]);
}

TEST_F(SimpleArrayTest, GrowsByHalfItsCapacityOnceThatExceedsTheStep) {
    // Adding one by one: the step while it is the larger, then half the capacity each time.
    TSimpleArray<int> array(10);
    std::vector<int> capacities;
    for (int i = 0; i < 300; ++i) {
        array.add(i);
        if (capacities.empty() || capacities.back() != array.getCapacity())
            capacities.push_back(array.getCapacity());
    }
    // From 10 to 30 the step of 10 is at least half the capacity. After that half is added,
    // rounded down: 30 + 15 = 45, 45 + 22 = 67, 67 + 33 = 100, up to 225 + 112 = 337.
    EXPECT_EQ((std::vector<int>{10, 20, 30, 45, 67, 100, 150, 225, 337}), capacities);
    EXPECT_EQ(299, array[299]);

    // A need beyond both is met exactly.
    TSimpleArray<int> sized(10);
    sized.insertSlots(0, 1000);
    EXPECT_EQ(1000, sized.getCapacity());
    // One element beyond the full block of 1000 adds half of it, 500.
    sized.add(1);
    EXPECT_EQ(1500, sized.getCapacity());

    // setCount follows the same rule: 40 is more than the step of 4 offers and is met exactly,
    // then 41 grows the block by half, 40 + 20 = 60.
    TCleaningSimpleArray<P<IBase>> cleaning(4);
    cleaning.setCount(40);
    cleaning.setCount(41);
    EXPECT_EQ(60, cleaning.getCapacity());
}

TEST_F(SimpleArrayTest, MoveElementsOverlapsSafelyInBothDirections) {
    TSimpleArray<int> array;
    for (int i = 0; i < 6; ++i)
        array.add(i);
    // The arguments are target, source and number of elements. The ranges overlap, so copying in
    // the wrong direction would overwrite values before they are read.
    array.moveElements(2, 0, 4);  // up: 0 1 0 1 2 3
    EXPECT_EQ((std::vector<int>{0, 1, 0, 1, 2, 3}), std::vector<int>(array.items, array.items + 6));
    array.moveElements(0, 1, 5);  // down: 1 0 1 2 3 3
    EXPECT_EQ((std::vector<int>{1, 0, 1, 2, 3, 3}), std::vector<int>(array.items, array.items + 6));
    // moveElements shifts values within the block and leaves the count alone.
    EXPECT_EQ(6, array.getCount());
}

TEST_F(SimpleArrayTest, InsertCopiesValuesAtIndexOrEnd) {
    TSimpleArray<CRect> stack;
    CRect rects[] = {CRect(1, 1, 1, 1), CRect(2, 2, 2, 2)};
    // Index -1 appends. The insert at 0 then puts the second rectangle in front, giving 2, 1, 2.
    stack.insert(-1, rects, 2);
    stack.insert(0, rects + 1, 1);
    ASSERT_EQ(3, stack.getCount());
    EXPECT_EQ(CRect(2, 2, 2, 2), stack[0]);
    EXPECT_EQ(CRect(1, 1, 1, 1), stack[1]);
    // Values taken from the array itself survive the growth of its block.
    for (int i = 0; i < 20; ++i)
        stack.insert(0, stack.items + stack.getCount() - 1, 1);
    EXPECT_EQ(CRect(2, 2, 2, 2), stack[0]);
    // The argument refers to a slot of the array itself, so it too has to stay readable if add
    // replaces the block.
    stack.add(stack[0]);
    EXPECT_EQ(CRect(2, 2, 2, 2), stack[stack.getCount() - 1]);
}

struct MoveCase {
    int to;
    int from;
    const char* expected;
};

// The target index counts positions before the element is taken out. Moving 1 to 3 in "abcde" puts
// b before d, giving "acbde", and a target equal to the count, 5, moves to the end.
TEST_F(SimpleArrayTest, MoveStandsElementBeforeTarget) {
    for (MoveCase c : {MoveCase{3, 1, "acbde"}, MoveCase{1, 3, "adbce"}, MoveCase{5, 0, "bcdea"}}) {
        TCleaningSimpleArray<P<IBase>> array;
        fill(array, 5);
        array.move(c.to, c.from);
        EXPECT_EQ(c.expected, names(array)) << c.to << "<-" << c.from;
        EXPECT_EQ(5, array.getCount());
        // Slot 5 lies just behind the last element but inside the block of 10; a move that uses it
        // as scratch space must empty it again.
        EXPECT_EQ(nullptr, array.getItems()[5].get());
    }
}

TEST_F(SimpleArrayTest, InsertOrMoveMovesPresentAndInsertsAbsent) {
    TCleaningSimpleArray<P<IBase>> array;
    fill(array, 3);
    // The c is already present, so it moves from index 2 to the front and the count stays 3. Index
    // -1 moves it back to the end, while the absent d is inserted as a new element.
    array.insertOrMove(0, P<IBase>(objects[2].get()));
    EXPECT_EQ("cab", names(array));
    array.insertOrMove(-1, P<IBase>(objects[2].get()));
    EXPECT_EQ("abc", names(array));
    array.insertOrMove(1, P<IBase>(objects[3].get()));
    EXPECT_EQ("adbc", names(array));
    // The first argument is the element to insert before, here e, which is absent, so the new one
    // goes to the end. insertBefore does not look for an earlier a, and the array then holds it
    // twice.
    array.insertBefore(P<IBase>(objects[4].get()), P<IBase>(objects[0].get()));
    EXPECT_EQ("adbca", names(array));
}

TEST_F(SimpleArrayTest, RemoveTakesFirstOccurrenceOnly) {
    TCleaningSimpleArray<P<IBase>> array;
    fill(array, 2);
    array.add(P<IBase>(objects[0].get()));
    EXPECT_FALSE(array.remove(P<IBase>(objects[4].get())));
    EXPECT_EQ("aba", names(array));
    EXPECT_TRUE(array.remove(P<IBase>(objects[0].get())));
    EXPECT_EQ("ba", names(array));
    // One reference belongs to the fixture and one to the remaining a; the removed occurrence has
    // given up its own.
    EXPECT_EQ(2, objects[0]->refs());
}

// Runs each shrinking or moving operation on a fresh array of five and then looks at the slots it
// left behind. A stale pointer there would keep an object alive long after its removal.
TEST_F(SimpleArrayTest, CleaningArrayLeavesOnlyEmptySlotsBehind) {
    struct Step {
        const char* what;
        void (*run)(TCleaningSimpleArray<P<IBase>>&);
    };
    const Step steps[] = {
        {"remove", [](TCleaningSimpleArray<P<IBase>>& a) { a.remove(a[0]); }},
        {"removeAt", [](TCleaningSimpleArray<P<IBase>>& a) { a.removeAt(1); }},
        {"clear", [](TCleaningSimpleArray<P<IBase>>& a) { a.clear(); }},
        {"move", [](TCleaningSimpleArray<P<IBase>>& a) { a.move(0, 4); }},
        {"setCount", [](TCleaningSimpleArray<P<IBase>>& a) { a.setCount(2); }},
    };
    for (const Step& step : steps) {
        TCleaningSimpleArray<P<IBase>> array;
        fill(array, 5);
        step.run(array);
        int kept = array.getCount();
        // Raising the count to the capacity exposes the slots behind the kept elements without any
        // growth.
        array.setCount(array.getCapacity());
        for (int i = kept; i < array.getCount(); ++i)
            EXPECT_EQ(nullptr, array[i].get()) << step.what << " slot " << i;
        array.clear();
        // Nothing stale keeps a reference.
        for (const P<CTestObject>& object : objects)
            EXPECT_EQ(1, object->refs()) << step.what;
    }
}

TEST_F(SimpleArrayTest, CompactFreesTheBlockOfAnEmptyArray) {
    TCleaningSimpleArray<P<IBase>> array(4);
    fill(array, 5);
    // With a step of 4, five elements take two steps, 8. Compacting cuts the block to the 5 in
    // use, and on a cleared array it frees the block, so getItems gives null.
    EXPECT_EQ(8, array.getCapacity());
    array.compact();
    EXPECT_EQ(5, array.getCapacity());
    array.clear();
    array.compact();
    EXPECT_EQ(0, array.getCapacity());
    EXPECT_EQ(nullptr, array.getItems());
    // An array without a block can be used again and starts with one step, 4.
    array.add(P<IBase>());
    EXPECT_EQ(4, array.getCapacity());
}

TEST_F(SimpleArrayTest, DestructionReleasesEveryElement) {
    bool destroyed = false;
    {
        TCleaningSimpleArray<P<IBase>> array;
        // The array is the sole holder of this object, so the flag turns true exactly when the
        // array lets go of it.
        array.add(New<CTestObject>("x", &destroyed));
        EXPECT_FALSE(destroyed);
    }
    EXPECT_TRUE(destroyed);
}

class IListener : public virtual IBase {
public:
    virtual void notify() = 0;
};

class CListener : public CObject, public virtual IListener {
public:
    void notify() override { ++calls; }
    int calls = 0;
};

// A frail entry leaves the count at 1, so its owner must keep the object alive; a strong one adds
// a reference. remove finds both kinds, gives back the reference of a strong entry, and returns
// false once the entry is gone.
TEST(FrailArrayTest, FrailEntriesHoldNoReferenceAndStrongOnesOne) {
    P<CListener> frail = New<CListener>();
    P<CListener> strong = New<CListener>();
    TFrailArray<IListener> listeners;
    listeners.add(frail);
    listeners.addStrong(strong);
    EXPECT_EQ(1, frail->getRefCount());
    EXPECT_EQ(2, strong->getRefCount());
    EXPECT_EQ(2, listeners.getCount());

    EXPECT_TRUE(listeners.remove(strong));
    EXPECT_EQ(1, strong->getRefCount());
    EXPECT_TRUE(listeners.remove(frail));
    EXPECT_EQ(1, frail->getRefCount());
    EXPECT_FALSE(listeners.remove(frail));
    EXPECT_EQ(0, listeners.getCount());
}

TEST(FrailArrayTest, GetHoldsAReferenceForTheCall) {
    P<CListener> listener = New<CListener>();
    TFrailArray<IListener> listeners;
    listeners.add(listener);
    listeners.add(nullptr);
    {
        // The held pointer adds a reference until the end of the block, so a frail listener cannot
        // vanish during its own call.
        PFrail<IListener> held = listeners.get(0);
        EXPECT_EQ(2, listener->getRefCount());
        held->notify();
    }
    EXPECT_EQ(1, listener->getRefCount());
    EXPECT_EQ(1, listener->calls);
    // A null entry is accepted and comes back as null, so a caller has to check before using it.
    EXPECT_EQ(nullptr, listeners.get(1).get());
    listeners.remove(listener);
}

TEST(FrailArrayTest, StrongEntriesGoWithTheList) {
    bool destroyed = false;
    {
        TFrailArray<CTestObject> list;
        list.addStrong(New<CTestObject>("x", &destroyed));
        EXPECT_FALSE(destroyed);
    }
    EXPECT_TRUE(destroyed);
}

}  // namespace
}  // namespace kavu
