/*
 * Checks how enumerators report their end, count and position: a lone empty one, then chains of
 * several sub-enumerators, then the helper that reads strings. The tests build arrays of named
 * objects, put their enumerators into a chain and join the names read back into one string, so
 * that a wrong order, a gap or a repeat shows in a single comparison. A chain has to be filled
 * before it is read, because even getCount or hasMore closes it to further subs.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/collections/CArray.h"
#include "core/collections/CConstMultiEnum.h"
#include "core/collections/CEmptyEnum.h"
#include "core/collections/CMultiEnum.h"
#include "core/collections/NextString.h"
#include "core/errors/CEndOfEnumError.h"
#include "core/errors/CInvalidObjectStateError.h"
#include "core/object/New.h"
#include "core/text/String.h"
#include "tests/core/collections/TestObjects.h"
#include "tests/support/StringText.h"

namespace kavu {
namespace {

using kavu::test::narrow;

using test::CTestObject;

P<CArray> arrayOf(std::initializer_list<const char*> names) {
    P<CArray> array = New<CArray>();
    for (const char* name : names)
        array->add(New<CTestObject>(name));
    return array;
}

// The element must be a CTestObject, as the cast result is used unchecked. The name is returned by
// value, so it outlives a temporary element passed straight from next().
std::string nameOf(IBase* element) {
    return dynamic_cast<CTestObject*>(element)->name();
}

// An enumerator over one element that cannot tell its count.
class CUncountedEnum : public CObject, public virtual IEnum, public virtual IConstEnum {
public:
    bool hasMore() override { return !m_done; }
    // -1 is the answer for an unknown count, which a chain has to tell apart from a number it can
    // add up.
    int getCount() override { return -1; }
    P<IBase> next() override {
        if (m_done)
            throw CEndOfEnumError(this);
        m_done = true;
        return New<CTestObject>("u");
    }
    void reset() override { m_done = false; }

private:
    bool m_done = false;
};

TEST(EmptyEnumTest, YieldsNothingBeforeAndAfterReset) {
    P<IEnum> empty = New<CEmptyEnum>();
    // The second round repeats the checks after reset, which must not make an empty enumerator
    // yield anything.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(0, empty->getCount());
        EXPECT_FALSE(empty->hasMore());
        EXPECT_THROW(empty->next(), CEndOfEnumError);
        // The call through IConstEnum reaches the constant form of next, which has to end with the
        // same error as the modifiable one.
        EXPECT_THROW(static_cast<IConstEnum*>(empty.get())->next(), CEndOfEnumError);
        empty->reset();
    }
}

// The empty sub stands between two filled ones, so hasMore has to step over it from "2" to "3"
// instead of taking its end for the end of the chain. The count is the sum over the subs, 2 + 0 +
// 1 = 3.
TEST(MultiEnumTest, ChainsSubsAndSkipsEmptyOnes) {
    P<CArray> first = arrayOf({"1", "2"});
    P<CArray> empty = arrayOf({});
    P<CArray> last = arrayOf({"3"});
    P<CMultiEnum> chain = New<CMultiEnum>();
    chain->add(first->createEnum());
    chain->add(empty->createEnum());
    chain->add(last->createEnum());
    EXPECT_EQ(3, chain->getCount());
    std::string seen;
    while (chain->hasMore())
        seen += nameOf(chain->next());
    EXPECT_EQ("123", seen);
    // Reading past the end throws, and hasMore still answers false after the failed call.
    EXPECT_THROW(chain->next(), CEndOfEnumError);
    EXPECT_FALSE(chain->hasMore());
}

TEST(MultiEnumTest, EmptyChainYieldsNothing) {
    P<CMultiEnum> chain = New<CMultiEnum>();
    EXPECT_EQ(0, chain->getCount());
    EXPECT_FALSE(chain->hasMore());
    EXPECT_THROW(chain->next(), CEndOfEnumError);
}

// Plain addition would give 1 - 1 + 2 = 2, a believable but wrong count. The uncounted sub is in
// the middle to show that a counted one after it does not bring the total back.
TEST(MultiEnumTest, UncountedSubMakesTheCountUnknownForGood) {
    P<CMultiEnum> chain = New<CMultiEnum>();
    chain->add(arrayOf({"1"})->createEnum());
    chain->add(New<CUncountedEnum>());
    chain->add(arrayOf({"2", "3"})->createEnum());
    EXPECT_EQ(-1, chain->getCount());
}

TEST(MultiEnumTest, BothFormsOfNextWalkOneSequence) {
    P<CMultiEnum> chain = New<CMultiEnum>();
    chain->add(arrayOf({"1", "2", "3", "4"})->createEnum());
    // Both pointers refer to the same chain. Reading alternately through them gives 1, 2, 3, 4
    // only if the two forms of next share one position; separate positions would repeat elements.
    IConstEnum* constForm = chain.get();
    std::string seen;
    seen += nameOf(chain->next());
    seen += dynamic_cast<const CTestObject*>(constForm->next().get())->name();
    seen += nameOf(chain->next());
    seen += dynamic_cast<const CTestObject*>(constForm->next().get())->name();
    EXPECT_EQ("1234", seen);
    EXPECT_FALSE(chain->hasMore());
}

TEST(MultiEnumTest, AddAfterReadingThrowsWithTheChainsText) {
    P<CMultiEnum> chain = New<CMultiEnum>();
    // Asking for the count is enough to close the chain, although no element has been read.
    chain->getCount();
    try {
        chain->add(New<CEmptyEnum>());
        FAIL() << "add after a read must throw";
    } catch (const CInvalidObjectStateError& error) {
        EXPECT_EQ(std::string("The object is in an invalid state (object: class kavu::CMultiEnum object): No more sub "
                              "enums can be added to a multi enum after one of its IEnum methods has been called."),
                  narrow(error.getDescription()));
    }

    // The constant chain follows the same rule, closed here by hasMore, but its text names its own
    // class and IConstEnum.
    P<CConstMultiEnum> constChain = New<CConstMultiEnum>();
    constChain->hasMore();
    try {
        constChain->add(New<CEmptyEnum>());
        FAIL() << "add after a read must throw";
    } catch (const CInvalidObjectStateError& error) {
        EXPECT_EQ(std::string("The object is in an invalid state (object: class kavu::CConstMultiEnum object): No "
                              "more sub enums can be added to a multi enum after one of its IConstEnum methods has "
                              "been called."),
                  narrow(error.getDescription()));
    }
}

TEST(MultiEnumTest, ResetRewindsOnlyTheChain) {
    P<CMultiEnum> chain = New<CMultiEnum>();
    chain->add(arrayOf({"1", "2"})->createEnum());
    // Draining the chain also drains the array enumerator inside it, which is what the check after
    // reset depends on.
    while (chain->hasMore())
        chain->next();
    chain->reset();
    // The sub-enumerator keeps its position: it is exhausted and skipped.
    EXPECT_FALSE(chain->hasMore());
}

// The same chaining over constant enumerators: the elements arrive as const objects, hence the
// const cast, and the count is 1 + 2 = 3.
TEST(ConstMultiEnumTest, ChainsConstantSubs) {
    P<CConstMultiEnum> chain = New<CConstMultiEnum>();
    chain->add(arrayOf({"1"})->createConstEnum());
    chain->add(arrayOf({"2", "3"})->createConstEnum());
    EXPECT_EQ(3, chain->getCount());
    std::string seen;
    while (chain->hasMore())
        seen += dynamic_cast<const CTestObject*>(chain->next().get())->name();
    EXPECT_EQ("123", seen);
    EXPECT_THROW(chain->next(), CEndOfEnumError);
}

TEST(NextStringTest, YieldsStringsAndNullForOtherElements) {
    P<CArray> array = New<CArray>();
    // The string object itself becomes an element, next to one that is no string.
    array->add(String("name").get());
    array->add(New<CTestObject>("x"));
    P<IConstEnum> constEnum = array->createConstEnum();
    P<IString> first = nextString(constEnum);
    ASSERT_NE(nullptr, first.get());
    EXPECT_FALSE(String(first) != String("name"));
    // Null means that the element was not a string, not that the end was reached. The element is
    // consumed all the same, so the next call is past the end and throws.
    EXPECT_EQ(nullptr, nextString(constEnum).get());
    EXPECT_THROW(nextString(constEnum), CEndOfEnumError);

    P<IEnum> modifiable = array->createEnum();
    EXPECT_NE(nullptr, nextString(modifiable).get());
    EXPECT_EQ(nullptr, nextString(modifiable).get());
}

}  // namespace
}  // namespace kavu
