/*
 * Checks how the JSON value classes turn into text, hold each other and keep their kind. Values
 * are built with New and read back through asString, the typed getters or cast, so a test sees
 * only what a caller would. Scalars come first, since the text of an array or a map is put
 * together from the text of its members. The later tests cover key order, replacing and removing,
 * defaults for a wrong kind, deep copies and checked casts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/collections/IArray.h"
#include "core/errors/CCastError.h"
#include "core/errors/CInvalidArgError.h"
#include "core/object/Cast.h"
#include "core/object/New.h"
#include "data/json/CVariantArray.h"
#include "data/json/CVariantBoolean.h"
#include "data/json/CVariantDouble.h"
#include "data/json/CVariantInt64.h"
#include "data/json/CVariantMap.h"
#include "data/json/CVariantNull.h"
#include "data/json/CVariantString.h"
#include "tests/support/StringText.h"

namespace kavu {
namespace {

TEST(CVariantTest, ScalarTextForms) {
    EXPECT_EQ(L"-42", wideTextOf(New<CVariantInt64>(-42)->asString()));
    // The lowest int64 has no positive counterpart in the type, so a conversion that negates first
    // and then prints digits would overflow here.
    EXPECT_EQ(L"-9223372036854775808", wideTextOf(New<CVariantInt64>(INT64_MIN)->asString()));
    // The text form is the bare string: no quotes around it and no escaping of those inside. It is
    // not JSON output.
    EXPECT_EQ(L"a \"b\"", wideTextOf(New<CVariantString>(String(L"a \"b\""))->asString()));
    EXPECT_EQ(L"0.1", wideTextOf(New<CVariantDouble>(0.1)->asString()));
    EXPECT_EQ(L"2", wideTextOf(New<CVariantDouble>(2.0)->asString()));
    // A double shows six significant digits, so 1234567 becomes 1.23457e+06 and its last digit is
    // lost. This text cannot be used to store a number exactly.
    EXPECT_EQ(L"1.23457e+06", wideTextOf(New<CVariantDouble>(1234567.0)->asString()));
    EXPECT_EQ(L"true", wideTextOf(New<CVariantBoolean>(true)->asString()));
    EXPECT_EQ(L"false", wideTextOf(New<CVariantBoolean>(false)->asString()));
    EXPECT_EQ(L"null", wideTextOf(New<CVariantNull>()->asString()));
}

TEST(CVariantTest, ArrayTextJoinsElementsWithoutBrackets) {
    P<CVariantArray> array = New<CVariantArray>();
    EXPECT_EQ(L"", wideTextOf(array->asString()));
    array->add(New<CVariantString>(String(L"a")));
    EXPECT_EQ(L"a", wideTextOf(array->asString()));
    array->add(New<CVariantInt64>(7));
    array->add(New<CVariantNull>());
    EXPECT_EQ(L"a, 7, null", wideTextOf(array->asString()));
    EXPECT_EQ(3, array->getCount());
    // The array hands back the element as its own class: index 1, counted from zero, is the 7
    // added second.
    EXPECT_NE(nullptr, cast<CVariantInt64>(array->get(1).get()));
}

TEST(CVariantTest, LargeArraysAndMapsGiveTheWholeText) {
    // Built piece by piece, in time linear in the text: a size where copying the text so far at
    // every piece would be felt.
    const int kCount = 20000;
    P<CVariantArray> array = New<CVariantArray>();
    P<CVariantMap> map = New<CVariantMap>();
    std::wstring arrayText;
    for (int i = 0; i < kCount; ++i) {
        // Both arms of the conditional need one type, hence the cast to IVariant*. The temporary
        // behind the pointer lives until the end of the full expression, so add still sees a live
        // object.
        array->add(i % 2 ? static_cast<IVariant*>(New<CVariantInt64>(i)) : New<CVariantString>(String(L"\u00e9")));
        arrayText += (i > 0 ? L", " : L"") + (i % 2 ? std::to_wstring(i) : std::wstring(L"\u00e9"));
        // Adding 100000 gives every key six digits, so text order equals number order. With plain
        // numbers k10 would sort before k9 and the checks below would fail.
        map->setInt64(String::copyOf(("k" + std::to_string(100000 + i)).c_str()), i);
    }
    // Compared inside EXPECT_TRUE, so a failure does not print two huge texts.
    EXPECT_TRUE(arrayText == wideTextOf(array->asString()));
    const std::wstring mapText = wideTextOf(map->asString());
    EXPECT_EQ(0u, mapText.find(L"Key: k100000\nValue: 0\nKey: k100001\nValue: 1\n"));
    // The last entry is 26 units long: 13 for the key line "Key: k119999" and 13 for "Value:
    // 19999", line ends included. Finding it at size minus 26 proves nothing follows it.
    EXPECT_EQ(mapText.size() - 26, mapText.rfind(L"Key: k119999\nValue: 19999\n"));
}

TEST(CVariantTest, MapKeepsKeysInCodePointOrder) {
    P<CVariantMap> map = New<CVariantMap>();
    EXPECT_EQ(L"", wideTextOf(map->asString()));
    map->setInt64(String(L"b"), 2);
    map->setInt64(String(L"a"), 1);
    map->setInt64(String(L"B"), 3);
    map->setInt64(String(L"ab"), 4);
    map->setInt64(String(L"\u00e9"), 5);
    // Capital B (U+0042) sorts before a (U+0061), and é (U+00E9) after every ASCII letter, so no
    // locale or case folding takes part. A key that is the start of another, a before ab, comes
    // first.
    EXPECT_EQ(L"Key: B\nValue: 3\nKey: a\nValue: 1\nKey: ab\nValue: 4\nKey: b\nValue: 2\nKey: \u00e9\nValue: 5\n",
              wideTextOf(map->asString()));
    P<IArray> keys = map->getKeys();
    ASSERT_EQ(5, keys->getCount());
    EXPECT_EQ(L"B", wideTextOf(String(cast<IString>(keys->get(0)))));
    EXPECT_EQ(L"\u00e9", wideTextOf(String(cast<IString>(keys->get(4)))));
}

TEST(CVariantTest, MapSetReplacesAndRemoveForgets) {
    P<CVariantMap> map = New<CVariantMap>();
    map->setInt64(String(L"k"), 1);
    // Setting a name again replaces value and kind together: the integer becomes a string and the
    // count stays 1.
    map->set(String(L"k"), New<CVariantString>(String(L"x")));
    EXPECT_EQ(1, map->getCount());
    EXPECT_EQ(L"x", wideTextOf(map->getString(String(L"k"), String(L"default"))));
    EXPECT_TRUE(map->contains(String(L"k")));
    map->remove(String(L"k"));
    // Removing a name that is not there does nothing and raises nothing.
    map->remove(String(L"absent"));
    EXPECT_FALSE(map->contains(String(L"k")));
    EXPECT_TRUE(map->get(String(L"k")).isNull());
    // A null pointer is refused as a value, so a null result from get can only mean a missing
    // name. A JSON null is stored as a CVariantNull.
    EXPECT_THROW(map->set(String(L"k"), nullptr), CInvalidArgError);
}

// Entries removed and set again, across many growths of the map, keep every value and the key order.
TEST(CVariantTest, MapKeepsEntriesThroughRemovalsAndGrowth) {
    P<CVariantMap> map = New<CVariantMap>();
    const int count = 2000;
    auto keyOf = [](int i) { return String::fromUTF16((L"k" + std::to_wstring(10000 + i)).c_str()); };
    for (int i = 0; i < count; ++i)
        map->setInt64(keyOf(i), i);
    for (int i = 0; i < count; i += 2)
        map->remove(keyOf(i));
    // Every second removed key returns with a negated value, so a stale value left from the first
    // round would show: key 4 must now give -4, key 2 must stay away.
    for (int i = 0; i < count; i += 4)
        map->setInt64(keyOf(i), -i);
    // 1000 odd keys were never removed and 500 multiples of 4 were set again: 1500 entries.
    EXPECT_EQ(count / 2 + count / 4, map->getCount());
    // Starts below the smallest index, 0, so that the strict comparison also holds for the first
    // entry.
    int previous = -1;
    int seen = 0;
    map->forEachEntry([&](const String& key, IVariant* value) {
        const int i = std::stoi(wideTextOf(key).substr(1)) - 10000;
        EXPECT_LT(previous, i);
        previous = i;
        ++seen;
        const int64_t expected = i % 2 != 0 ? i : -i;
        EXPECT_EQ(expected, castOrThrow<CVariantInt64>(value)->getValue());
        EXPECT_TRUE(i % 2 != 0 || i % 4 == 0);
    });
    EXPECT_EQ(map->getCount(), seen);
}

TEST(CVariantTest, TypedMapGettersNeverConvert) {
    P<CVariantMap> map = New<CVariantMap>();
    map->setInt64(String(L"int"), 5);
    map->setDouble(String(L"double"), 5.5);
    map->set(String(L"bool"), New<CVariantBoolean>(true));
    map->set(String(L"text"), New<CVariantString>(String(L"true")));
    P<CVariantMap> inner = New<CVariantMap>();
    map->set(String(L"map"), inner);

    EXPECT_EQ(5, map->getInt64(String(L"int"), -1));
    EXPECT_EQ(-1, map->getInt64(String(L"double"), -1));
    EXPECT_EQ(5.5, map->getDouble(String(L"double"), -1));
    // Even a whole number is not widened: the stored 5 asked for as a double gives the default.
    EXPECT_EQ(-1, map->getDouble(String(L"int"), -1));
    EXPECT_TRUE(map->getBool(String(L"bool"), false));
    EXPECT_FALSE(map->getBool(String(L"text"), false));
    EXPECT_EQ(L"d", wideTextOf(map->getString(String(L"bool"), String(L"d"))));
    // The getter returns the stored map itself, not a copy, so changes through the result reach
    // the outer map.
    EXPECT_EQ(inner.get(), map->getMap(String(L"map"), nullptr).get());
    EXPECT_TRUE(map->getMap(String(L"int"), nullptr).isNull());
    EXPECT_EQ(L"d", wideTextOf(map->getString(String(L"missing"), String(L"d"))));
}

TEST(CVariantTest, CloneIsDeep) {
    P<CVariantMap> map = New<CVariantMap>();
    P<CVariantArray> array = New<CVariantArray>();
    array->add(New<CVariantInt64>(1));
    map->set(String(L"list"), array);
    map->setDouble(String(L"d"), 0.25);

    P<IVariant> copy = map->clone();
    CVariantMap* copiedMap = cast<CVariantMap>(copy.get());
    ASSERT_NE(nullptr, copiedMap);
    // Held in a P so that the raw copiedArray pointer below stays valid for the rest of the test.
    P<IVariant> copiedList = copiedMap->get(String(L"list"));
    CVariantArray* copiedArray = cast<CVariantArray>(copiedList.get());
    ASSERT_NE(nullptr, copiedArray);
    EXPECT_NE(array.get(), copiedArray);
    EXPECT_EQ(wideTextOf(map->asString()), wideTextOf(copy->asString()));
    // Growing the copied list must leave the original at one element. A shallow clone would share
    // the list and both counts would be 2.
    copiedArray->add(New<CVariantInt64>(2));
    EXPECT_EQ(1, array->getCount());
    EXPECT_EQ(2, copiedArray->getCount());
    EXPECT_EQ(0.25, copiedMap->getDouble(String(L"d"), 0));
}

TEST(CVariantTest, KindIsTheClass) {
    P<IVariant> value = New<CVariantDouble>(1.0);
    EXPECT_EQ(nullptr, cast<CVariantInt64>(value.get()));
    EXPECT_THROW(castOrThrow<CVariantMap>(value.get()), CCastError);
    EXPECT_EQ(1.0, castOrThrow<CVariantDouble>(value.get())->getValue());
    // Null passes through castOrThrow as null. It raises only for an object of another class, so
    // callers must still check for null.
    EXPECT_EQ(nullptr, castOrThrow<CVariantMap>(static_cast<IBase*>(nullptr)));
}

}  // namespace
}  // namespace kavu
