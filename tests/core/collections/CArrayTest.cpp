/*
 * Checks the reference-counting object array and its constant counterpart by building small
 * arrays, changing them and reading the result back. In the fixture tests single-letter objects
 * stand for elements, so an array is built from a string such as "abc" and compared as one, which
 * makes order, gaps and duplicates visible at once. Reference counts are compared as well, since
 * the arrays hold a reference per slot and must give it back when an element is cut or cleared.
 * Two small enumerators defined here feed the arrays from sources that hide or misstate their
 * count.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/collections/CArray.h"
#include "core/collections/CConstArray.h"
#include "core/errors/CCastError.h"
#include "core/errors/CEndOfEnumError.h"
#include "core/object/New.h"
#include "core/values/CInt.h"
#include "tests/core/collections/TestObjects.h"
#include "tests/support/StringText.h"

namespace kavu {
namespace {

using kavu::test::narrow;

using test::CComparableInt;
using test::CTestObject;

// An enumerator over given objects that may hide its count.
class CListEnum : public CObject, public virtual IEnum, public virtual IConstEnum {
public:
    // With counted false, getCount answers -1 for "unknown", so whoever reads the enumerator has
    // to rely on hasMore. The objects are held in an array of their own and stay alive as long as
    // the enumerator does.
    CListEnum(std::initializer_list<IBase*> objects, bool counted) : m_counted(counted) {
        for (IBase* object : objects)
            m_objects.add(object);
    }
    bool hasMore() override { return m_index < m_objects.getCount(); }
    int getCount() override { return m_counted ? m_objects.getCount() : -1; }
    P<IBase> next() override {
        if (!hasMore())
            throw CEndOfEnumError(this);
        return m_objects.get(m_index++);
    }
    void reset() override { m_index = 0; }

private:
    CArray m_objects;
    int m_index = 0;
    bool m_counted;
};

class ArrayTest : public ::testing::Test {
protected:
    // The map keeps one reference to each object for the whole test. The counts expected below
    // start from that one.
    void SetUp() override {
        for (const char* name : {"a", "b", "c", "d", "x", "y", "z"})
            objects[name] = New<CTestObject>(name);
    }

    // Borrowed pointer, owned by the map. A name that SetUp did not create gets an empty map entry
    // and comes back as null, so a mistyped letter puts a null into the array instead of stopping
    // the test.
    IBase* o(const char* name) { return objects[name].get(); }

    // One letter per element, in order; a repeated letter puts the same object in twice, so "aab"
    // takes two references to a.
    P<CArray> make(const char* names) {
        P<CArray> array = New<CArray>();
        for (const char* p = names; *p; ++p)
            array->add(o(std::string(1, *p).c_str()));
        return array;
    }

    // The reverse of make, with "-" for a null slot. Elements must be CTestObject or null: the
    // result of the cast is used without a check.
    static std::string names(IArray* array) {
        std::string result;
        for (int i = 0; i < array->getCount(); ++i) {
            IBase* element = array->get(i);
            result += element ? dynamic_cast<CTestObject*>(element)->name() : std::string("-");
        }
        return result;
    }

    std::map<std::string, P<CTestObject>> objects;
};

TEST_F(ArrayTest, InsertAtMinusOneAppends) {
    P<CArray> array = make("ab");
    array->insert(-1, o("x"));
    EXPECT_EQ("abx", names(array));
    array->insert(0, o("y"));
    EXPECT_EQ("yabx", names(array));
}

TEST_F(ArrayTest, InsertEnumeratorCountedOrNot) {
    for (bool counted : {true, false}) {
        P<CArray> array = make("abc");
        // The same insertion must come out whether the array can learn the number of elements
        // beforehand or has to find it out by reading: x and y at index 1 of "abc" give "axybc"
        // both times.
        array->insert(1, New<CListEnum>(std::initializer_list<IBase*>{o("x"), o("y")}, counted).get());
        EXPECT_EQ("axybc", names(array)) << counted;
        array->insert(-1, New<CListEnum>(std::initializer_list<IBase*>{o("z")}, counted).get());
        EXPECT_EQ("axybcz", names(array)) << counted;
    }
}

TEST_F(ArrayTest, InsertArrayKeepsTheSourceAndWorksOnItself) {
    P<CArray> array = make("abc");
    P<CArray> other = make("xy");
    // The cast names the overload that inserts the other array's elements, not the array itself as
    // a single element.
    array->insert(1, static_cast<IArray*>(other.get()));
    EXPECT_EQ("axybc", names(array));
    EXPECT_EQ("xy", names(other));

    P<CArray> self = make("abc");
    // Source and target are the same object, so the elements to insert are those from before the
    // change: a, then abc, then the remaining bc.
    self->insert(1, static_cast<IArray*>(self.get()));
    EXPECT_EQ("aabcbc", names(self));
    self->addAll(static_cast<IArray*>(make("d").get()));
    EXPECT_EQ("aabcbcd", names(self));
}

TEST_F(ArrayTest, InsertBeforeAbsentAppends) {
    P<CArray> array = make("ab");
    // z is not in the array, so there is no position to insert before and x goes to the end. b is
    // found at index 1 below, and y takes that place.
    array->insertBefore(o("z"), o("x"));
    EXPECT_EQ("abx", names(array));
    array->insertBefore(o("b"), o("y"));
    EXPECT_EQ("aybx", names(array));
    array->insertBefore(o("z"), static_cast<IArray*>(make("cd").get()));
    EXPECT_EQ("aybxcd", names(array));
}

TEST_F(ArrayTest, InsertOrMoveMovesOrInserts) {
    P<CArray> array = make("abc");
    // c is already present and moves from index 2 to 0 without being duplicated. An object not yet
    // present, like d below, is inserted at the index instead, and -1 means the end for a move
    // too.
    array->insertOrMove(0, o("c"));
    EXPECT_EQ("cab", names(array));
    P<CArray> other = make("abc");
    other->insertOrMove(1, o("d"));
    EXPECT_EQ("adbc", names(other));
    other->insertOrMove(-1, o("a"));
    EXPECT_EQ("dbca", names(other));
}

TEST_F(ArrayTest, SearchesAndRemoval) {
    P<CArray> array = make("xyx");
    EXPECT_EQ(2, array->indexOf(o("x"), 1));
    // A start index equal to the count is a valid way to search nothing; it answers -1 and raises
    // no error.
    EXPECT_EQ(-1, array->indexOf(o("x"), 3));
    EXPECT_EQ(-1, array->indexOf(o("z")));
    EXPECT_FALSE(array->contains(o("z")));
    EXPECT_FALSE(array->remove(o("z")));
    EXPECT_TRUE(array->remove(o("x")));
    EXPECT_EQ("yx", names(array));

    P<CArray> many = make("abcab");
    // Each given object takes out one occurrence, the first: "abcab" loses its leading a and b and
    // keeps "cab". Objects that are not in the array, like z below, are passed over.
    many->removeAll(static_cast<IArray*>(make("ab").get()));
    EXPECT_EQ("cab", names(many));
    many->removeAll(New<CListEnum>(std::initializer_list<IBase*>{o("a"), o("z")}, true).get());
    EXPECT_EQ("cb", names(many));
}

TEST_F(ArrayTest, SetCountGrowsWithNullsAndReleasesCutElements) {
    P<CArray> array = make("ab");
    array->setCount(5);
    EXPECT_EQ("ab---", names(array));
    // Two references, the map's and the array's: growing moved the element without taking or
    // losing one. After the cut to one element the map's alone is left.
    EXPECT_EQ(2, objects["b"]->refs());
    array->setCount(1);
    EXPECT_EQ("a", names(array));
    EXPECT_EQ(1, objects["b"]->refs());
}

TEST_F(ArrayTest, ElementsAreHeldOnceAndReleasedWithTheArray) {
    {
        P<CArray> array = make("aab");
        EXPECT_EQ(3, objects["a"]->refs());
        // The comparator swaps its arguments and so sorts in descending order, "aab" to "baa". The
        // count of a must still be three afterwards, one for the map and two for its slots, as
        // sorting may only rearrange references.
        array->sort(
            [](const P<IBase>& a, const P<IBase>& b, void*) {
                return dynamic_cast<CTestObject*>(b.get())->name().compare(dynamic_cast<CTestObject*>(a.get())->name());
            },
            nullptr);
        EXPECT_EQ("baa", names(array));
        EXPECT_EQ(3, objects["a"]->refs());
    }
    EXPECT_EQ(1, objects["a"]->refs());
    EXPECT_EQ(1, objects["b"]->refs());
}

TEST(ArraySortTest, OrdersThroughComparableWithNullsFirstOrLast) {
    P<CArray> array = New<CArray>();
    // The value 3 occurs twice, which is why the checks below accept equal neighbours.
    for (int value : {5, 3, 9, 1, 7, 3, 8, 2, 6, 4, 0})
        array->add(New<CComparableInt>(value));
    array->add(nullptr);
    array->sort(true);
    EXPECT_EQ(nullptr, array->get(0));
    // Starts at 2 because slot 0 holds the null and the first pair of values is at 1 and 2. After
    // the descending sort the null is last, so that loop stops one slot early.
    for (int i = 2; i < array->getCount(); ++i) {
        EXPECT_LE(dynamic_cast<CComparableInt*>(array->get(i - 1))->value(),
                  dynamic_cast<CComparableInt*>(array->get(i))->value());
    }
    array->sort(false);
    EXPECT_EQ(nullptr, array->get(array->getCount() - 1));
    EXPECT_EQ(9, dynamic_cast<CComparableInt*>(array->get(0))->value());
    for (int i = 1; i < array->getCount() - 1; ++i) {
        EXPECT_GE(dynamic_cast<CComparableInt*>(array->get(i - 1))->value(),
                  dynamic_cast<CComparableInt*>(array->get(i))->value());
    }
}

TEST(ArraySortTest, StringsSortByCodePoint) {
    P<CArray> array = New<CArray>();
    for (const char* text : {"c", "a", "b"})
        array->add(String(text).get());
    // The cast picks the overload for a single element; insert also takes arrays and enumerators,
    // and a bare nullptr would not say which is meant.
    array->insert(1, static_cast<IBase*>(nullptr));
    array->sort(true);
    ASSERT_EQ(nullptr, array->get(0));
    EXPECT_EQ("a", narrow(cast<IString>(array->get(1))));
    EXPECT_EQ("c", narrow(cast<IString>(array->get(3))));
    array->sort(false);
    EXPECT_EQ("c", narrow(cast<IString>(array->get(0))));
    EXPECT_EQ(nullptr, array->get(3));
}

TEST(ArraySortTest, NonComparableElementRaisesCastError) {
    P<CArray> array = New<CArray>();
    array->add(New<CInt>(1));
    array->add(New<CComparableInt>(2));
    // A CInt offers no comparison, so sorting raises the error, and the array still has both
    // elements afterwards.
    EXPECT_THROW(array->sort(true), CCastError);
    EXPECT_EQ(2, array->getCount());

    P<CArray> single = New<CArray>();
    single->add(New<CInt>(1));
    // A single element has nothing to be compared with, so it is not asked for a comparison and
    // the sort succeeds.
    EXPECT_NO_THROW(single->sort(true));
}

TEST_F(ArrayTest, EnumeratorsAreLive) {
    P<CArray> array = make("abc");
    P<IEnum> forward = array->createEnum();
    EXPECT_EQ(o("a"), forward->next().get());
    // The enumerator stands at index 1. Removing a shifts b to index 0 and c to 1, so the next
    // read gives c and b is skipped: the enumerator keeps a position, not a copy of the elements.
    array->removeAt(0);
    EXPECT_EQ(o("c"), forward->next().get());

    P<CArray> empty = New<CArray>();
    // Taken while the array is empty, the enumerator must still find the elements added later.
    P<IEnum> late = empty->createEnum();
    empty->add(o("x"));
    empty->add(o("y"));
    EXPECT_EQ(2, late->getCount());
    EXPECT_EQ(o("x"), late->next().get());
    EXPECT_EQ(o("y"), late->next().get());
    EXPECT_THROW(late->next(), CEndOfEnumError);
}

TEST_F(ArrayTest, ReverseEnumeratorsWalkBackwardsAndEndWithClear) {
    P<CArray> array = make("abc");
    P<IEnum> reverse = array->createReverseEnum();
    std::string seen;
    while (reverse->hasMore())
        seen += dynamic_cast<CTestObject*>(reverse->next().get())->name();
    EXPECT_EQ("cba", seen);
    // Rewound so that it has elements left to read when the array is cleared; at its end hasMore
    // would be false in any case.
    reverse->reset();
    P<IConstEnum> reverseConst = array->createReverseConstEnum();
    EXPECT_EQ(o("c"), reverseConst->next().get());
    array->clear();
    EXPECT_FALSE(reverse->hasMore());
    EXPECT_THROW(reverse->next(), CEndOfEnumError);
    EXPECT_THROW(reverseConst->next(), CEndOfEnumError);
}

TEST_F(ArrayTest, EnumeratorKeepsTheStorageAlive) {
    P<IEnum> forward;
    {
        P<CArray> array = make("ab");
        // The enumerator outlives the array that made it, so it needs its own hold on the storage
        // and the elements in it.
        forward = createEnum(array);
    }
    EXPECT_EQ(o("a"), forward->next().get());
    EXPECT_EQ(o("b"), forward->next().get());
}

TEST_F(ArrayTest, AddAllOfAnEnumeratorThatEndsEarlyTakesWhatItGives) {
    // Counts two, yields one.
    class CShortEnum : public CObject, public virtual IEnum, public virtual IConstEnum {
    public:
        explicit CShortEnum(IBase* only) : m_only(only) {}
        bool hasMore() override { return m_only != nullptr; }
        // Promises one element more than next delivers. The array must not trust the number: no
        // null slot may remain for the missing element and no end-of-enumeration error may escape.
        int getCount() override { return 2; }
        P<IBase> next() override {
            if (!m_only)
                throw CEndOfEnumError(this);
            // Takes its own reference first, so that clearing the member does not release the
            // object being returned.
            P<IBase> result = m_only;
            m_only = nullptr;
            return result;
        }
        void reset() override {}

    private:
        P<IBase> m_only;
    };
    P<CArray> array = make("ab");
    array->addAll(New<CShortEnum>(o("x")).get());
    EXPECT_EQ("abx", names(array));
    P<CArray> inserted = make("ab");
    inserted->insert(1, New<CShortEnum>(o("x")).get());
    EXPECT_EQ("axb", names(inserted));
}

// Enumerators follow their array, so elements read while the same array is changing would be
// shifted, repeated or skipped. The array has to read the enumerator to its end first, and only
// then insert or remove.
TEST_F(ArrayTest, AnArraysOwnEnumeratorIsReadBeforeTheArrayChanges) {
    struct Case {
        int index;  // where to insert; -2: addAll
        const char* expected;
    };
    // Index 3 equals the count and therefore appends, as -1 does. Index 1 splits the old content:
    // a, then abc, then bc.
    for (const Case& c :
         {Case{0, "abcabc"}, Case{1, "aabcbc"}, Case{3, "abcabc"}, Case{-1, "abcabc"}, Case{-2, "abcabc"}}) {
        P<CArray> array = make("abc");
        if (c.index == -2)
            array->addAll(array->createEnum().get());
        else
            array->insert(c.index, array->createEnum().get());
        EXPECT_EQ(c.expected, names(array)) << c.index;
    }
    P<CArray> array = make("abcab");
    array->removeAll(array->createEnum().get());
    EXPECT_EQ("", names(array));
    P<CArray> reversed = make("abc");
    // The elements go in as the enumerator gives them, backwards: a, then cba, then bc.
    reversed->insert(1, reversed->createReverseEnum().get());
    EXPECT_EQ("acbabc", names(reversed));

    P<IConstArray> constant;
    createConstArray(constant);
    for (const char* name : {"a", "b", "c"})
        constant->add(o(name));
    constant->insert(1, constant->createConstEnum().get());
    ASSERT_EQ(6, constant->getCount());
    const char* expected[] = {"a", "a", "b", "c", "b", "c"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(o(expected[i]), constant->get(i)) << i;
    constant->addAll(constant->createConstEnum().get());
    EXPECT_EQ(12, constant->getCount());
    constant->removeAll(constant->createConstEnum().get());
    EXPECT_EQ(0, constant->getCount());
}

TEST_F(ArrayTest, APartlyReadEnumeratorGivesWhatRemains) {
    for (int index : {-2, 0, 1, -1}) {
        P<CArray> source = make("xyz");
        P<IEnum> rest = source->createEnum();
        // Uses up x, so y and z remain. Insertion must make room for those two and leave no gap
        // for the element already read.
        rest->next();
        P<CArray> array = make("ab");
        if (index == -2)
            array->addAll(rest.get());
        else
            array->insert(index, rest.get());
        const std::string expected = index == 0 ? "yzab" : index == 1 ? "ayzb" : "abyz";
        EXPECT_EQ(expected, names(array)) << index;
    }
    P<CArray> source = make("xyz");
    P<IConstEnum> rest = source->createConstEnum();
    rest->next();
    P<IConstArray> constant;
    createConstArray(constant)->addAll(rest.get());
    ASSERT_EQ(2, constant->getCount());
    EXPECT_EQ(o("y"), constant->get(0));
}

TEST(ConstArrayTest, SharesTheArrayRules) {
    P<CTestObject> a = New<CTestObject>("a");
    P<CTestObject> b = New<CTestObject>("b");
    P<IConstArray> array;
    createConstArray(array);
    array->add(a.get());
    array->insert(-1, b.get());
    // The array is now b, a, b. A search from index 1 thus finds b at 2, and remove takes the one
    // at index 0, which brings a to the front.
    array->insert(0, b.get());
    EXPECT_EQ(3, array->getCount());
    EXPECT_EQ(b.get(), array->get(0));
    EXPECT_EQ(2, array->indexOf(b.get(), 1));
    EXPECT_TRUE(array->remove(b.get()));
    EXPECT_EQ(a.get(), array->get(0));

    P<CArray> source = New<CArray>();
    source->add(a);
    array->insert(0, static_cast<IArray*>(source.get()));
    EXPECT_EQ(3, array->getCount());
    P<IConstEnum> all = array->createConstEnum();
    EXPECT_EQ(3, all->getCount());
    EXPECT_EQ(a.get(), all->next().get());

    // One element has been read, so without the reset the copy would get two of the three.
    all->reset();
    P<IConstArray> copy;
    createConstArray(copy)->addAll(all.get());
    EXPECT_EQ(3, copy->getCount());
    // Clearing must release both references to a although the enumerator still exists; otherwise
    // the count below would be six.
    array->clear();
    EXPECT_FALSE(all->hasMore());
    EXPECT_EQ(4, a->getRefCount());  // the test, source and copy twice
}

}  // namespace
}  // namespace kavu
