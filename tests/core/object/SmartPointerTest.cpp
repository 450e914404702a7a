/*
 * Checks when the three smart pointers add, pass on and drop references. Each test creates squares
 * through the fixture, moves them between pointers and compares the object's reference count with
 * the number of live objects. P and PC own a reference, while PFrail owns one only when its flag
 * says strong. Moves must leave the count unchanged, and assignments must let go of the old
 * pointee exactly once.
 */
#include "core/object/P.h"

#include <gtest/gtest.h>

#include <utility>

#include "core/object/CObject.h"
#include "core/object/New.h"
#include "core/object/PC.h"
#include "core/object/PFrail.h"

namespace kavu {
namespace {

class IShape : public virtual IBase {
public:
    virtual int corners() const = 0;
};

class CSquare : public CObject, public virtual IShape {
public:
    // The counter belongs to the fixture, which outlives the test body, so the destructor can
    // still write to it.
    explicit CSquare(int* alive) : m_alive(alive) { ++*m_alive; }
    ~CSquare() override { --*m_alive; }
    int corners() const override { return 4; }

private:
    int* m_alive;
};

// Objects made by New and held only by the test's pointers; `alive` tells whether any was freed.
class SmartPointerTest : public ::testing::Test {
protected:
    // Detaching hands out a raw pointer with one reference that nobody releases automatically. The
    // caller must pass it to adopt, which takes that reference over without adding another.
    CSquare* make() { return New<CSquare>(&alive).detach(); }
    int alive = 0;
};

TEST_F(SmartPointerTest, CopiesAddAndDestructorsDropReferences) {
    {
        P<CSquare> first = P<CSquare>::adopt(make());
        EXPECT_EQ(1, first->getRefCount());
        P<CSquare> second(first);
        P<IShape> asInterface(first);
        P<IShape> assigned;
        assigned = asInterface;
        // One reference each for first, second, asInterface and assigned, even though two of them
        // point to the interface.
        EXPECT_EQ(4, first->getRefCount());
        EXPECT_EQ(4, assigned->corners());
        EXPECT_TRUE(asInterface == first);
    }
    EXPECT_EQ(0, alive);
}

TEST_F(SmartPointerTest, MovesTransferTheReferenceAndNullTheSource) {
    P<CSquare> source = P<CSquare>::adopt(make());
    CSquare* raw = source.get();
    P<CSquare> moved(std::move(source));
    EXPECT_TRUE(source.isNull());
    EXPECT_EQ(1, raw->getRefCount());

    P<IShape> converted(std::move(moved));
    EXPECT_TRUE(moved.isNull());
    EXPECT_EQ(1, raw->getRefCount());

    P<IShape> target = P<CSquare>::adopt(make());
    // The second square is alive next to the first, so the move below has an old pointee to
    // release.
    EXPECT_EQ(2, alive);
    target = std::move(converted);
    EXPECT_EQ(1, alive) << "the old pointee of a move assignment is released";
    EXPECT_TRUE(converted.isNull());
    EXPECT_EQ(1, raw->getRefCount());

    // Assigning the temporary frees the first square and keeps the new one, so the number alive
    // stays at 1.
    target = P<CSquare>::adopt(make());
    EXPECT_EQ(1, alive);
    P<IShape>& same = target;
    // Source and target are the same pointer here. Releasing the old pointee or nulling the source
    // without regard to that would lose the square.
    target = std::move(same);
    EXPECT_EQ(1, alive) << "a move onto itself keeps the object";
    target.release();
    EXPECT_EQ(0, alive);
}

TEST_F(SmartPointerTest, AssigningThePointerAlreadyHeldKeepsTheObject) {
    P<CSquare> only = P<CSquare>::adopt(make());
    // The count is 1, so dropping the old reference before taking the new one would destroy the
    // square while it is being assigned.
    only = only.get();
    ASSERT_EQ(1, alive);
    EXPECT_EQ(1, only->getRefCount());
    P<CSquare>& alias = only;
    only = alias;
    EXPECT_EQ(1, alive);
    EXPECT_EQ(1, only->getRefCount());
}

TEST_F(SmartPointerTest, ReleaseAndNullAssignmentDropTheReferenceOnce) {
    P<CSquare> held = P<CSquare>::adopt(make());
    P<CSquare> other = held;
    held.release();
    EXPECT_TRUE(held.isNull());
    // Releasing or nulling an empty pointer must do nothing; a second drop would take away the
    // reference that belongs to other.
    held.release();
    held = nullptr;
    EXPECT_EQ(1, other->getRefCount());
    other = nullptr;
    EXPECT_EQ(0, alive);
}

TEST_F(SmartPointerTest, ConstPointerCountsLikeTheOwningOne) {
    P<CSquare> owner = P<CSquare>::adopt(make());
    {
        PC<IShape> readOnly(owner);
        PC<IShape> copy = readOnly;
        PC<CSquare> fromRaw(static_cast<const CSquare*>(owner.get()));
        // Owner, readOnly, copy and fromRaw hold one each; a PC made from a raw const pointer adds
        // its own reference.
        EXPECT_EQ(4, owner->getRefCount());
        EXPECT_EQ(4, copy->corners());
        PC<IShape> moved(std::move(copy));
        EXPECT_TRUE(copy.isNull());
        EXPECT_EQ(4, owner->getRefCount());
        readOnly = readOnly.get();
        EXPECT_EQ(4, owner->getRefCount());
    }
    EXPECT_EQ(1, owner->getRefCount());
    // Moving from P to PC passes the reference on, so the first square is now kept only by the
    // const pointer.
    PC<IShape> moved(std::move(owner));
    EXPECT_TRUE(owner.isNull());
    PC<CSquare> other = P<CSquare>::adopt(make());
    PC<IShape> last = other;
    other = nullptr;
    // Both squares are held by const pointers alone now: the second by last, the first by moved.
    EXPECT_EQ(2, alive);
    last = std::move(moved);
    EXPECT_EQ(1, alive) << "the old pointee of a move assignment is released";
    EXPECT_TRUE(moved.isNull());
    last = nullptr;
    EXPECT_EQ(0, alive);
}

TEST_F(SmartPointerTest, FrailPointerHoldsAReferenceOnlyWhenStrong) {
    P<CSquare> owner = P<CSquare>::adopt(make());
    {
        PFrail<IShape> strong(owner, true);
        PFrail<IShape> frail(owner, false);
        // Only owner and strong count. The frail pointer relies on owner to keep the square alive.
        EXPECT_EQ(2, owner->getRefCount());
        PFrail<IShape> strongCopy(strong);
        PFrail<IShape> frailCopy(frail);
        EXPECT_EQ(3, owner->getRefCount());
        EXPECT_FALSE(frailCopy.isStrong());

        frail.release();
        EXPECT_TRUE(frail.isNull());
        EXPECT_FALSE(frail.isStrong()) << "clearing keeps the flag";
        EXPECT_EQ(3, owner->getRefCount());

        strongCopy.release();
        // Releasing clears the pointer but not its strength, so the flag says nothing about
        // whether something is held.
        EXPECT_TRUE(strongCopy.isStrong());
        EXPECT_EQ(2, owner->getRefCount());

        // Setting the same object with another flag changes only the reference: becoming frail
        // gives it up, becoming strong takes it back.
        strong.set(owner, false);
        EXPECT_EQ(1, owner->getRefCount());
        strong.set(owner, true);
        EXPECT_EQ(2, owner->getRefCount());
        // Assignment copies the flag as well, so the formerly frail pointer becomes strong and
        // adds a third reference.
        frailCopy = strong;
        EXPECT_EQ(3, owner->getRefCount());
    }
    EXPECT_EQ(1, owner->getRefCount());
}

// A move hands over the pointer with its strength: a strong entry's reference travels with it, a
// frail entry never gains or drops one, and the overwritten entry lets go of its own pointee.
TEST_F(SmartPointerTest, FrailMovesCarryTheReferenceAndTheFlag) {
    P<CSquare> first = P<CSquare>::adopt(make());
    P<CSquare> second = P<CSquare>::adopt(make());
    {
        PFrail<IShape> strong(first, true);
        PFrail<IShape> moved(std::move(strong));
        EXPECT_TRUE(strong.isNull());
        EXPECT_TRUE(moved.isStrong());
        EXPECT_EQ(2, first->getRefCount());

        PFrail<IShape> frail(second, false);
        PFrail<IShape> movedFrail(std::move(frail));
        EXPECT_FALSE(movedFrail.isStrong());
        EXPECT_EQ(1, second->getRefCount());

        // Strong onto strong, frail onto strong, strong onto frail.
        PFrail<IShape> target(second, true);
        ASSERT_EQ(2, second->getRefCount());
        // The target gives up its reference to the second square and takes over the one to the
        // first, whose count stays at 2.
        target = std::move(moved);
        EXPECT_EQ(1, second->getRefCount());
        EXPECT_EQ(2, first->getRefCount());
        // Now the strong reference to the first square is dropped, and the target becomes frail
        // because the flag moves along.
        target = std::move(movedFrail);
        EXPECT_EQ(1, first->getRefCount());
        EXPECT_EQ(1, second->getRefCount());
        EXPECT_FALSE(target.isStrong());
        PFrail<IShape> another(first, true);
        // The target was frail, so overwriting it must not release the second square; doing so
        // would drop the owner's reference.
        target = std::move(another);
        EXPECT_EQ(1, second->getRefCount()) << "the frail pointee loses nothing";
        EXPECT_EQ(2, first->getRefCount());
        PFrail<IShape>& same = target;
        target = std::move(same);
        EXPECT_EQ(2, first->getRefCount()) << "a move onto itself keeps the reference";
    }
    EXPECT_EQ(1, first->getRefCount());
    EXPECT_EQ(1, second->getRefCount());
    EXPECT_EQ(2, alive);
}

TEST_F(SmartPointerTest, FrailEntryDoesNotKeepItsObjectAlive) {
    PFrail<CSquare> frail(make(), false);
    ASSERT_EQ(1, alive);
    // The arrow calls release on the square, dropping the creator's reference that make left
    // behind, and so destroys it. The pointer itself still holds the old address.
    frail->release();
    EXPECT_EQ(0, alive);
    // The dot clears the pointer. As a frail one it must not touch the square, which no longer
    // exists.
    frail.release();
}

}  // namespace
}  // namespace kavu
