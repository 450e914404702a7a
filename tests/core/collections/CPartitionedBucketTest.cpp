#include <gtest/gtest.h>

#include "core/collections/CArray.h"
#include "core/collections/CPartitionedBucket.h"
#include "core/errors/CEndOfEnumError.h"
#include "core/errors/CInvalidArgError.h"
#include "core/object/New.h"
#include "tests/core/collections/TestObjects.h"

namespace kavu {
namespace {

using testing::CTestObject;

class PartitionedBucketTest : public ::testing::Test {
protected:
    P<CPartitionedBucket> bucket = New<CPartitionedBucket>();
    P<CTestObject> x = New<CTestObject>("x");
    P<CTestObject> y = New<CTestObject>("y");
    P<CTestObject> z = New<CTestObject>("z");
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

    EXPECT_TRUE(bucket->remove(all, y));
    EXPECT_FALSE(bucket->contains(all, y));
    EXPECT_EQ(3, bucket->getCount(all));
    EXPECT_FALSE(bucket->remove(all, y));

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
    bucket->removeAll(all, gone->createEnum());
    EXPECT_FALSE(bucket->contains(all, x));
    EXPECT_FALSE(bucket->contains(all, y));
    EXPECT_EQ(1, bucket->getCount(all));
    EXPECT_EQ(2, x->getRefCount());  // the test and the array
}

TEST_F(PartitionedBucketTest, AbsentPartitionsEnumerateNothing) {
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
    EXPECT_TRUE(bucket->isEmpty(all));
    bucket->add("Q", y);
    EXPECT_FALSE(bucket->isEmpty(all));
    bucket->compact(all);
    EXPECT_EQ(1, bucket->getCount(all));
}

TEST_F(PartitionedBucketTest, AddNeedsANamedPartition) {
    EXPECT_THROW(bucket->add(all, x), CInvalidArgError);
    EXPECT_EQ(1, x->getRefCount());
    P<CArray> more = New<CArray>();
    more->add(x);
    bucket->addAll("P", more->createEnum());
    EXPECT_EQ(1, bucket->getCount("p"));
}

}  // namespace
}  // namespace kavu
