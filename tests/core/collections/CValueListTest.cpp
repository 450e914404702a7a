/*
 * Checks a list of named values: how names are matched, how the hash table behind it grows, how
 * typed getters convert what is stored, and how lists are copied, assigned and enumerated. The
 * tests mostly fill a list directly and read it back through the getters, or through the set of
 * its names where the spelling matters. Two groups look at lifetime: assigning from a list that
 * the target itself holds, which runs in a heap-checked process, and changing or releasing a list
 * while its names are being read.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/collections/CArray.h"
#include "core/collections/CValueList.h"
#include "core/collections/NextString.h"
#include "core/errors/CCastError.h"
#include "core/errors/CEndOfEnumError.h"
#include "core/errors/CInvalidArgError.h"
#include "core/object/New.h"
#include "core/values/CDouble.h"
#include "core/values/CInt.h"
#include "core/values/CInt64.h"
#include "tests/core/collections/TestObjects.h"
#include "tests/support/HeapCheckedChild.h"
#include "tests/support/StringText.h"

namespace kavu {
namespace {

using kavu::test::narrow;

using test::CTestObject;

// Gives "k7" for 7. The digits are copied because the text from to_string is gone once the
// function returns.
String key(int i) {
    return String("k") + String::copyOf(std::to_string(i).c_str());
}

// Collects the names in a set, so that the expectations do not depend on the order in which the
// table yields them.
std::set<std::string> namesOf(const IValueList& list) {
    std::set<std::string> names;
    P<IConstEnum> e = list.createNameEnum();
    while (e->hasMore())
        names.insert(narrow(String(nextString(e))));
    return names;
}

TEST(ValueListTest, CaseInsensitiveListKeepsTheFirstSpelling) {
    CValueList list(false);
    P<CTestObject> a = New<CTestObject>("a");
    P<CTestObject> b = New<CTestObject>("b");
    EXPECT_TRUE(list.set("Name", a));
    // The answer tells whether the name was new. Here the value is replaced under the old
    // spelling, and a loses the list's reference, as its count of one shows below.
    EXPECT_FALSE(list.set("NAME", b));
    EXPECT_TRUE(list.has("nAmE"));
    EXPECT_EQ(b.get(), list.get("name").get());
    EXPECT_EQ(std::set<std::string>{"Name"}, namesOf(list));
    EXPECT_EQ(1, a->getRefCount());
    EXPECT_TRUE(list.remove("NaMe"));
    EXPECT_FALSE(list.has("Name"));
    EXPECT_FALSE(list.remove("Name"));
}

TEST(ValueListTest, CaseSensitiveListTellsKeysApart) {
    CValueList list(true);
    list.setInt("Name", 1);
    list.setInt("name", 2);
    EXPECT_EQ(1, list.getInt("Name", 0));
    EXPECT_EQ(2, list.getInt("name", 0));
    EXPECT_FALSE(list.has("NAME"));
    EXPECT_EQ((std::set<std::string>{"Name", "name"}), namesOf(list));
}

TEST(ValueListTest, TableGrowsAtFourFifthsLoadAndClearStartsOver) {
    CValueList list(true);
    list.setInt("k0", 0);
    // The table is created with the first entry, at ten buckets.
    EXPECT_EQ(10, list.getTable().getBucketCount());
    for (int i = 1; i < 7; ++i)
        list.setInt(key(i), i);
    EXPECT_EQ(10, list.getTable().getBucketCount());
    // The eighth entry reaches four fifths of ten, and the table doubles; seven entries still
    // fitted. In the same way the sixteenth reaches four fifths of twenty and brings it to forty.
    list.setInt("k7", 7);
    EXPECT_EQ(20, list.getTable().getBucketCount());
    for (int i = 8; i < 16; ++i)
        list.setInt(key(i), i);
    EXPECT_EQ(40, list.getTable().getBucketCount());
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(i, list.getInt(key(i), -1));
        EXPECT_TRUE(list.remove(key(i)));
    }
    // Removing entries does not shrink the table, even when none is left; clear gives it up
    // altogether, and the next entry starts again at ten.
    EXPECT_EQ(40, list.getTable().getBucketCount());
    list.clear();
    EXPECT_EQ(0, list.getTable().getBucketCount());
    list.setInt("again", 1);
    EXPECT_EQ(10, list.getTable().getBucketCount());
}

TEST(ValueListTest, TypedGettersConvertBoxesOrGiveTheDefault) {
    CValueList list(true);
    list.set("double", New<CDouble>(2.7));
    // This is 2 to the 32nd plus 1. Read as a 32-bit int it keeps the low half, which is 1, while
    // as a double it comes back whole.
    list.set("big", New<CInt64>(4294967297LL));
    list.setString("text", "7");
    list.setBool("flag", true);
    // A null text counts as no text, so getString gives the default for it.
    list.set("nullText", String(null).get());
    EXPECT_EQ(2, list.getInt("double", -1));
    EXPECT_EQ(1, list.getInt("big", -1));
    // Texts are not parsed: "7" is no number box, so the default comes back. Likewise 2.7 does not
    // pass for a bool or a text below, though getInt cuts it to 2.
    EXPECT_EQ(-1, list.getInt("text", -1));
    EXPECT_EQ(-1, list.getInt("absent", -1));
    EXPECT_DOUBLE_EQ(4294967297.0, list.getDouble("big", 0));
    EXPECT_TRUE(list.getBool("flag", false));
    EXPECT_FALSE(list.getBool("double", false));
    EXPECT_EQ("7", narrow(list.getString("text", "default")));
    EXPECT_EQ("default", narrow(list.getString("nullText", "default")));
    EXPECT_EQ("default", narrow(list.getString("double", "default")));
    EXPECT_TRUE(list.getString("absent")->isNull());
    EXPECT_EQ(nullptr, list.getURI("text", nullptr).get());
}

TEST(ValueListTest, ValueListsAreCastOnTheWayInAndOut) {
    CValueList list(true);
    P<CValueList> inner = New<CValueList>(true);
    P<IArray> lists;
    createArray(lists);
    lists->add(inner);
    lists->add(New<CInt>(3));
    // Stores a new array in which an element that is no value list becomes null in its place, so
    // the count stays two. The caller's array is left as it was and still holds the CInt.
    list.setValueLists("lists", lists);
    P<IArray> stored = list.getValueLists("lists");
    ASSERT_EQ(2, stored->getCount());
    EXPECT_EQ(static_cast<IBase*>(inner.get()), stored->get(0));
    EXPECT_EQ(nullptr, stored->get(1));

    EXPECT_EQ(0, list.getValueLists("absent")->getCount());
    // The plain setter stores the array unconverted. The getter then meets the CInt and raises an
    // error, where setValueLists would have put a null.
    list.set("mixed", lists);
    EXPECT_THROW(list.getValueLists("mixed"), CCastError);
    EXPECT_THROW(list.setValueLists("none", nullptr), CInvalidArgError);
    // The entry exists but holds an array, not a single value list, so the default is returned.
    EXPECT_EQ(nullptr, list.getValueList("lists", nullptr).get());
    list.set("inner", inner);
    EXPECT_EQ(static_cast<IValueList*>(inner.get()), list.getValueList("inner", nullptr).get());
}

TEST(ValueListTest, CloneSharesValuesButNotEntries) {
    CValueList list(false);
    P<CInt> shared = New<CInt>(1);
    list.set("Shared", shared);
    P<IValueList> copy = list.clone();
    EXPECT_FALSE(copy->isCaseSensitive());
    copy->setInt("extra", 2);
    EXPECT_FALSE(list.has("extra"));
    // Both lists refer to the same box, so a change to its value shows in the copy, whereas the
    // entry added to the copy stays out of the original.
    shared->setValue(5);
    EXPECT_EQ(5, copy->getInt("shared", 0));
    EXPECT_EQ(std::set<std::string>{"Shared"}, namesOf(list));
    EXPECT_EQ((std::set<std::string>{"Shared", "extra"}), namesOf(*copy));
}

TEST(ValueListTest, AssignTakesEntriesAndSensitivityAndSurvivesSelfAssignment) {
    CValueList source(true);
    source.setInt("A", 1);
    source.setInt("a", 2);
    CValueList target(false);
    target.setInt("old", 0);
    // Case sensitivity has to be taken over along with the entries: while names are matched
    // without regard to case, "A" and "a" would fall together and one value would be lost.
    EXPECT_EQ(&target, target.assign(&source));
    EXPECT_TRUE(target.isCaseSensitive());
    EXPECT_FALSE(target.has("old"));
    EXPECT_EQ(2, target.getInt("a", 0));
    // Clearing the target before reading the source would empty both here, as they are one object.
    target.assign(&target);
    EXPECT_EQ(1, target.getInt("A", 0));
    EXPECT_EQ(2, target.getInt("a", 0));
}

// Runs in the heap-checked child only: the source lives only inside the target being cleared.
TEST(ValueListHeapChild, AssignFromAListStoredOnlyInTheTarget) {
    if (!kavu::test::isHeapCheckedChild())
        GTEST_SKIP() << "runs in a heap-checked child only";
    CValueList target(false);
    IValueList* inner = nullptr;
    {
        P<CValueList> list = New<CValueList>(true);
        list->setInt("A", 1);
        list->setString("b", String("two"));
        // Takes no reference. When the block ends, the entry in target is all that keeps the inner
        // list alive.
        inner = list.get();
        target.set("inner", list);
    }
    target.setInt("old", 0);
    // Clearing target releases its source, so the entries must be read, or the source held, before
    // that happens.
    target.assign(inner);
    EXPECT_TRUE(target.isCaseSensitive());
    EXPECT_EQ(1, target.getInt("A", 0));
    EXPECT_EQ("two", narrow(target.getString("b")));
    EXPECT_FALSE(target.has("inner"));
    EXPECT_FALSE(target.has("old"));
}

TEST(ValueListTest, AssignFromAListStoredOnlyInTheTargetReadsItFirst) {
    kavu::test::expectCleanUnderHeapChecks(L"ValueListHeapChild.AssignFromAListStoredOnlyInTheTarget");
}

TEST(ValueListTest, NameEnumOfAnEmptyList) {
    CValueList list(true);
    P<IConstEnum> names = list.createNameEnum();
    EXPECT_FALSE(names->hasMore());
    // Names are not counted in advance; -1 says that the number is unknown, not that there are
    // none.
    EXPECT_EQ(-1, names->getCount());
    // Caught by hand because the message is compared too; FAIL reports the case where nothing is
    // raised.
    try {
        names->next();
        FAIL();
    } catch (const CEndOfEnumError& error) {
        EXPECT_EQ("The object is in an invalid state (): end of enumeration already reached.",
                  narrow(error.getDescription()));
    }
}

TEST(ValueListTest, ChangingTheListWhileItsNamesAreReadIsSafe) {
    CValueList list(true);
    for (int i = 0; i < 20; ++i)
        list.setInt(key(i), i);
    P<IConstEnum> names = list.createNameEnum();
    std::set<std::string> seen;
    while (names->hasMore()) {
        String name(nextString(names));
        seen.insert(narrow(name));
        // Removing the current entry and growing the table must not disturb the enumerator.
        list.remove(name);
        // Replaces the entry just removed, so the list stays at twenty. The new names must not
        // turn up in the running enumeration, which would make more than twenty seen.
        list.setInt(name + "x", 0);
    }
    EXPECT_EQ(20u, seen.size());
    EXPECT_EQ(20, list.getTable().getCount());
    // Rewinding reads the list afresh: the names now are the replacements, which is why each ends
    // in x.
    names->reset();
    int count = 0;
    while (names->hasMore()) {
        EXPECT_EQ('x', narrow(String(nextString(names))).back());
        ++count;
    }
    EXPECT_EQ(20, count);
}

TEST(ValueListTest, NameEnumKeepsItsListAlive) {
    P<CValueList> list = New<CValueList>(true);
    list->setInt("only", 1);
    P<IConstEnum> names = list->createNameEnum();
    // Drops the test's reference. The reset that follows goes back to the list for its names, so
    // the enumerator must hold a reference of its own.
    list = nullptr;
    names->reset();
    ASSERT_TRUE(names->hasMore());
    EXPECT_EQ("only", narrow(String(nextString(names))));
}

}  // namespace
}  // namespace kavu
