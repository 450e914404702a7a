/*
 * Checks a container that spreads objects over named partitions, mostly by adding to one or two of
 * them and then asking about one name or about all at once. A null string as the key stands for
 * every partition together, and much of the file is about how that case adds up, removes and
 * enumerates. The last two tests belong together: one does its work only inside a separate process
 * with heap checks, and the other starts that process.
 */
#include <gtest/gtest.h>

#include "core/collections/CArray.h"
#include "core/collections/CConstArray.h"
#include "core/collections/CPartitionedBucket.h"
#include "core/errors/CEndOfEnumError.h"
#include "core/errors/CInvalidArgError.h"
#include "core/object/New.h"
#include "tests/core/collections/TestObjects.h"
#include "tests/support/HeapCheckedChild.h"

namespace kavu {
namespace {

using test::CTestObject;

// The fixture keeps one reference to each object, so a count of one means that the bucket holds
// none.
class PartitionedBucketTest : public ::testing::Test {
protected:
    P<CPartitionedBucket> bucket = New<CPartitionedBucket>();
    P<CTestObject> x = New<CTestObject>("x");
    P<CTestObject> y = New<CTestObject>("y");
    P<CTestObject> z = New<CTestObject>("z");
    // The null string, the key for every partition; it is not the name of one.
    const String all = String(null);
};

TEST_F(PartitionedBucketTest, KeysIgnoreLetterCase) {
    bucket->add("Main", x);
    EXPECT_EQ(1, bucket->getCount("MAIN"));
    EXPECT_TRUE(bucket->contains("main", x));
    EXPECT_FALSE(bucket->contains("other", x));
}

TEST_F(PartitionedBucketTest, NullKeyCoversEveryPartition) {
    bucket->add("P", x);
    bucket->add("P", y);
    bucket->add("Q", y);
    bucket->add("Q", z);
    bucket->add("Q", x);
    EXPECT_EQ(5, bucket->getCount(all));
    EXPECT_TRUE(bucket->contains(all, z));

    // One call takes y out of P and of Q, so five entries become three. It answers true when
    // something was removed, and the repeated call below finds nothing.
    EXPECT_TRUE(bucket->remove(all, y));
    EXPECT_FALSE(bucket->contains(all, y));
    EXPECT_EQ(3, bucket->getCount(all));
    EXPECT_FALSE(bucket->remove(all, y));

    // Runs through the partitions one after another, and its count is their sum: x from P, z and x
    // from Q.
    P<IEnum> every = bucket->createEnum(all);
    EXPECT_EQ(3, every->getCount());
    int seen = 0;
    while (every->hasMore()) {
        every->next();
        ++seen;
    }
    EXPECT_EQ(3, seen);
    P<IConstEnum> everyConst = bucket->createConstEnum(all);
    EXPECT_EQ(3, everyConst->getCount());
}

TEST_F(PartitionedBucketTest, RemoveAllWithNullKeyReadsTheEnumeratorOnce) {
    bucket->add("P", x);
    bucket->add("P", y);
    bucket->add("Q", y);
    bucket->add("Q", z);
    P<CArray> gone = New<CArray>();
    gone->add(x);
    gone->add(y);
    // The enumerator can be read through just once, yet its objects concern both partitions. If
    // the first partition used it up, y would stay in the other, so the objects have to be
    // collected before the partitions are visited.
    bucket->removeAll(all, gone->createEnum());
    EXPECT_FALSE(bucket->contains(all, x));
    EXPECT_FALSE(bucket->contains(all, y));
    EXPECT_EQ(1, bucket->getCount(all));
    EXPECT_EQ(2, x->getRefCount());  // the test and the array
}

TEST_F(PartitionedBucketTest, AbsentPartitionsEnumerateNothing) {
    // An unknown name gives an enumerator that is already at its end, not null, so callers can
    // loop over it without a check.
    P<IEnum> none = bucket->createEnum("absent");
    EXPECT_FALSE(none->hasMore());
    EXPECT_EQ(0, none->getCount());
    EXPECT_THROW(none->next(), CEndOfEnumError);
    EXPECT_FALSE(bucket->createEnum(all)->hasMore());
    EXPECT_FALSE(bucket->createConstEnum("absent")->hasMore());
    EXPECT_TRUE(bucket->isEmpty("absent"));
    EXPECT_TRUE(bucket->isEmpty(all));
    EXPECT_FALSE(bucket->remove("absent", x));
}

TEST_F(PartitionedBucketTest, ClearRemovesThePartition) {
    bucket->add("P", x);
    P<IEnum> old = bucket->createEnum("P");
    // Drops the partition itself instead of emptying it, and the key finds it in either letter
    // case. Adding to P afterwards therefore starts a new partition.
    bucket->clear("p");
    EXPECT_EQ(0, bucket->getCount("P"));
    bucket->add("P", y);
    EXPECT_EQ(1, bucket->getCount("P"));
    // The old partition lives on in its enumerator, apart from the new one.
    EXPECT_EQ(x.get(), old->next().get());
    bucket->clearAll(all);
    EXPECT_EQ(0, bucket->getCount(all));
}

TEST_F(PartitionedBucketTest, EmptinessAcrossPartitions) {
    bucket->add("P", x);
    EXPECT_FALSE(bucket->isEmpty(all));
    bucket->remove("P", x);
    // An emptied partition stays, empty.
    EXPECT_TRUE(bucket->isEmpty("P"));
    // Emptiness over all partitions depends on what they hold, not on whether there are
    // partitions: P still exists here.
    EXPECT_TRUE(bucket->isEmpty(all));
    bucket->add("Q", y);
    EXPECT_FALSE(bucket->isEmpty(all));
    bucket->compact(all);
    EXPECT_EQ(1, bucket->getCount(all));
}

TEST_F(PartitionedBucketTest, AddNeedsANamedPartition) {
    // With the null key there is no single partition to add to, so the call is refused, and the
    // count below shows that no reference was kept.
    EXPECT_THROW(bucket->add(all, x), CInvalidArgError);
    EXPECT_EQ(1, x->getRefCount());
    P<CArray> more = New<CArray>();
    more->add(x);
    bucket->addAll("P", more->createEnum());
    EXPECT_EQ(1, bucket->getCount("p"));
}

TEST_F(PartitionedBucketTest, ANullKeyChainTakenEarlyIsReadToItsEnd) {
    bucket->add("P", x);
    // Created when P held x alone. The two objects added afterwards must be reached as well, so
    // the copy ends with z.
    P<IEnum> chain = bucket->createEnum(all);
    bucket->add("P", y);
    bucket->add("P", z);
    P<CArray> copy = New<CArray>();
    copy->addAll(chain.get());
    ASSERT_EQ(3, copy->getCount());
    EXPECT_EQ(z.get(), copy->get(2));
}

// Runs in the heap-checked child only: every partition after the one that held the last reference
// must not touch the freed object.
TEST(PartitionedBucketHeapChild, NullKeyRemovalOfTheLastReference) {
    if (!kavu::test::isHeapCheckedChild())
        GTEST_SKIP() << "runs in a heap-checked child only";
    P<CPartitionedBucket> bucket = New<CPartitionedBucket>();
    bool destroyed = false;
    // A plain pointer on purpose: it takes no reference, so the bucket's own is the last one once
    // the block ends.
    IBase* only = nullptr;
    {
        P<CTestObject> object = New<CTestObject>("only", &destroyed);
        only = object.get();
        // Other partitions surround M, so that the removal can still have some to visit after the
        // object is gone.
        for (const char* name : {"A", "B", "C", "D", "E", "F", "G", "H"})
            bucket->add(name, New<CTestObject>(name));
        bucket->add("M", object);
    }
    EXPECT_TRUE(bucket->remove(String(null), only));
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(8, bucket->getCount(String(null)));

    // The same for arrays handed an object whose last reference one of them held.
    for (bool constant : {false, true}) {
        // Set back for each round, as the previous object has already set it.
        destroyed = false;
        P<CArray> first = New<CArray>();
        P<CArray> second = New<CArray>();
        P<IConstArray> firstConst;
        P<IConstArray> secondConst;
        createConstArray(firstConst);
        createConstArray(secondConst);
        second->add(New<CTestObject>("other"));
        secondConst->add(New<CTestObject>("other"));
        {
            P<CTestObject> object = New<CTestObject>("only", &destroyed);
            only = object.get();
            if (constant)
                firstConst->add(object.get());
            else
                first->add(object);
        }
        EXPECT_TRUE(constant ? firstConst->remove(only) : first->remove(only));
        EXPECT_TRUE(destroyed);
        // The pointer now refers to a destroyed object. The search may compare its address with
        // the stored elements but must not call it or take a reference to it; the other object is
        // there so that a comparison takes place.
        EXPECT_FALSE(constant ? secondConst->remove(only) : second->remove(only));
    }
}

TEST(PartitionedBucketHeapTest, NullKeyRemovalOfTheLastReferenceTouchesNoFreedObject) {
    // The text has to match the suite and test name above exactly, so rename both together.
    kavu::test::expectCleanUnderHeapChecks(L"PartitionedBucketHeapChild.NullKeyRemovalOfTheLastReference");
}

}  // namespace
}  // namespace kavu
