/*
 * Checks the registry value store against real keys, from both sides: what the store writes is
 * inspected with plain registry calls, and values planted with plain registry calls are read
 * through the store. The fixture makes one key per test and turns its path into a registry URI,
 * which the tests open through the global store manager. Two stores on the same key share nothing
 * in the test but the registry itself, so a value written by one and read by another has made the
 * full trip. Copying is checked into an XML file and into a child of the source key.
 */
#include <gtest/gtest.h>

#include <windows.h>
#include <shlwapi.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "core/errors/CError.h"
#include "core/errors/CFileNotFoundError.h"
#include "core/errors/CMethodNotImplementedError.h"
#include "core/memory/CMemoryBlock.h"
#include "core/object/Cast.h"
#include "core/object/New.h"
#include "core/win32/CScopedRegKey.h"
#include "data/store/win32/CRegistryValueStore.h"
#include "data/store/win32/CRegistryValueStoreFactory.h"
#include "tests/data/store/StoreTestSupport.h"
#include "tests/support/StringText.h"
#include "tests/support/TempFolder.h"

namespace kavu {
namespace {

using test::errorOf;
using test::namesOf;

// Every test works below a key of its own under HKEY_CURRENT_USER\Software, deleted afterwards.
class CRegistryValueStoreTest : public ::testing::Test {
protected:
    // The process id keeps test programs running at the same time apart, and the tick count
    // separates this key from those of earlier runs. If the key cannot be made, the fatal
    // assertion keeps the test body from running, but TearDown still runs.
    void SetUp() override {
        m_keyPath = L"Software\\kavu-store-tests-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                    std::to_wstring(GetTickCount());
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, m_keyPath.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                                 nullptr, m_key.receive(), nullptr));
    }
    void TearDown() override {
        // Closes the fixture's own handle before the key is deleted. SHDeleteKeyW is used because
        // it takes subkeys along, which RegDeleteKeyW refuses to do.
        m_key.reset();
        SHDeleteKeyW(HKEY_CURRENT_USER, m_keyPath.c_str());
    }

    // The URI of the test key, or of a path below it ("a/b").
    std::wstring uriOf(const std::wstring& below = L"") const {
        std::wstring path = m_keyPath;
        // Registry paths use backslashes and the URI uses slashes:
        // "Software\kavu-store-tests-12-34" with "A/B" below it gives
        // "registry:HKEY_CURRENT_USER/Software/kavu-store-tests-12-34/A/B".
        std::replace(path.begin(), path.end(), L'\\', L'/');
        return L"registry:HKEY_CURRENT_USER/" + path + (below.empty() ? L"" : L"/" + below);
    }
    P<IValueStore> open(int flags = kValueStoreReadWrite, const std::wstring& below = L"") {
        return test::openStore(uriOf(below).c_str(), flags);
    }
    // Writes past the store, with size in bytes passed on unchecked, so a test can plant strings
    // that are cut short or have no terminating NUL. A failed assertion here leaves only this
    // helper; the calling test goes on.
    void setRaw(const wchar_t* name, DWORD type, const void* data, DWORD size) {
        ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(m_key.get(), name, 0, type, static_cast<const BYTE*>(data), size));
    }
    DWORD typeOf(const wchar_t* name) {
        // The query's result is ignored, so the type starts as 0, which is REG_NONE and none of
        // the types the tests expect.
        DWORD type = 0;
        RegQueryValueExW(m_key.get(), name, nullptr, &type, nullptr, nullptr);
        return type;
    }

    std::wstring m_keyPath;
    win32::CScopedRegKey m_key;
};

TEST_F(CRegistryValueStoreTest, BaseKeysAndPaths) {
    P<IValueStore> user = test::openStore(L"registry:HKEY_CURRENT_USER", kValueStoreRead);
    ASSERT_TRUE(user);
    const std::vector<std::wstring> names = namesOf(user->getChildNames());
    EXPECT_NE(names.end(), std::find(names.begin(), names.end(), L"Software"));
    // Base key names are matched with their case: the lower-case spelling is an error, although
    // the registry itself ignores case in key names.
    EXPECT_EQ("Error: Unknown registry base key: hkey_current_user",
              errorOf([] { test::openStore(L"registry:hkey_current_user/A", kValueStoreRead); }));
    test::TempFolder folder;
    // The factory is asked directly, without the manager. A URI of another scheme gives null and
    // not an error, unlike an unknown base key.
    EXPECT_FALSE(New<win32::CRegistryValueStoreFactory>()->createValueStore(folder.uriOf(L"a.xml"), kValueStoreRead));

    // Neither A, B nor C exists yet. After one store is opened for writing and one value set, the
    // whole path must be there.
    P<IValueStore> deep = open(kValueStoreWrite, L"A/B/C");
    deep->setInt(String(L"n"), 1);
    win32::CScopedRegKey created;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(m_key.get(), L"A\\B\\C", 0, KEY_READ, created.receive()));
    EXPECT_EQ(1, open(kValueStoreRead)->getChild(String(L"A\\B\\C"), kValueStoreRead)->getInt(String(L"n"), 0));
}

TEST_F(CRegistryValueStoreTest, MissingKeyReadsEmptyAndRefusesWrites) {
    P<IValueStore> store = open(kValueStoreRead, L"missing");
    ASSERT_TRUE(store);
    EXPECT_FALSE(store->hasValue(String(L"a")));
    // Starts as true, so that the check for false proves that getInt wrote to it.
    bool found = true;
    EXPECT_EQ(7, store->getInt(String(L"a"), 7, &found));
    EXPECT_FALSE(found);
    EXPECT_TRUE(namesOf(store->getValueNames()).empty());
    EXPECT_TRUE(namesOf(store->getChildNames()).empty());
    // Asking for write access does not help: under a missing key opened for reading, the child is
    // null and is not created.
    EXPECT_FALSE(store->getChild(String(L"x"), kValueStoreReadWrite));
    // Position 0 means that the description begins with the plain "Error" title; the text after it
    // is left open. Removals raise the more specific CFileNotFoundError.
    EXPECT_EQ(0u, errorOf([&] { store->setInt(String(L"a"), 1); }).find("Error: "));
    EXPECT_THROW(store->removeValue(String(L"a")), CFileNotFoundError);
    EXPECT_THROW(store->removeChild(String(L"a")), CFileNotFoundError);
    win32::CScopedRegKey key;
    // None of the reads and refused writes above may have created the key as a side effect.
    EXPECT_NE(ERROR_SUCCESS, RegOpenKeyExW(m_key.get(), L"missing", 0, KEY_READ, key.receive()));
}

TEST_F(CRegistryValueStoreTest, EveryValueTypeReadsBack) {
    const String text(L"line\nnext \u00e9 \U0001F600");
    // Values that a detour through text or a plain comparison could lose: the sign of zero, the
    // smallest subnormal, infinity and NaN.
    const double doubles[] = {0.1, -0.0, 5e-324, std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::quiet_NaN()};
    const unsigned char bytes[] = {0, 1, 0xFF, 0x80};
    {
        // The writing store goes out of scope before the reading one is opened, so the values
        // below come from a second store.
        P<IValueStore> store = open();
        store->setString(String(L"text"), text);
        store->setString(String(L"empty"), String(L""));
        store->setInt(String(L"min"), INT_MIN);
        store->setInt64(String(L"max64"), INT64_MAX);
        store->setBool(String(L"yes"), true);
        store->setBool(String(L"no"), false);
        for (size_t i = 0; i < sizeof(doubles) / sizeof(doubles[0]); ++i)
            store->setDouble(String(L"d") + String::fromUTF16(std::to_wstring(i).c_str()), doubles[i]);
        store->setBinary(String(L"bytes"), bytes, sizeof(bytes));
        store->setMemoryBlock(String(L"block"), New<CMemoryBlock>(3, "abc"));
        // An empty block is a value in its own right; further down it must be found and non-null
        // with size 0, not reported as missing.
        store->setMemoryBlock(String(L"none"), New<CMemoryBlock>(0));
        store->getChild(String(L"child"), kValueStoreReadWrite)
            ->getChild(String(L"grand child"), kValueStoreReadWrite)
            ->setString(String(L"1st -x"), String(L"deep"));
    }
    EXPECT_EQ(static_cast<DWORD>(REG_SZ), typeOf(L"text"));
    EXPECT_EQ(static_cast<DWORD>(REG_DWORD), typeOf(L"yes"));
    EXPECT_EQ(static_cast<DWORD>(REG_QWORD), typeOf(L"max64"));
    // Doubles are kept as their raw bytes, which is what lets the bitwise comparison below
    // succeed.
    EXPECT_EQ(static_cast<DWORD>(REG_BINARY), typeOf(L"d0"));
    DWORD yes = 0;
    DWORD size = 4;
    RegQueryValueExW(m_key.get(), L"yes", nullptr, nullptr, reinterpret_cast<BYTE*>(&yes), &size);
    EXPECT_EQ(1u, yes);

    P<IValueStore> store = open(kValueStoreRead);
    bool found = false;
    EXPECT_EQ(wideTextOf(text), wideTextOf(store->getString(String(L"text"), String(L"?"), &found)));
    EXPECT_TRUE(found);
    // The default "?" differs from the stored empty string, so an empty value cannot be confused
    // with a missing one.
    EXPECT_EQ(L"", wideTextOf(store->getString(String(L"empty"), String(L"?"), &found)));
    EXPECT_TRUE(found);
    EXPECT_EQ(INT_MIN, store->getInt(String(L"min"), 0));
    EXPECT_EQ(INT64_MAX, store->getInt64(String(L"max64"), 0));
    EXPECT_TRUE(store->getBool(String(L"yes"), false));
    EXPECT_FALSE(store->getBool(String(L"no"), true));
    for (size_t i = 0; i < sizeof(doubles) / sizeof(doubles[0]); ++i) {
        const double read = store->getDouble(String(L"d") + String::fromUTF16(std::to_wstring(i).c_str()), 7);
        // Compares bits, because NaN is not equal to itself and -0.0 equals 0.0 under ==.
        EXPECT_EQ(0, std::memcmp(&doubles[i], &read, sizeof(double))) << i;
    }
    P<IMemoryBlock> block = store->getMemoryBlock(String(L"bytes"), nullptr);
    ASSERT_TRUE(block);
    ASSERT_EQ(4, block->getSize());
    EXPECT_EQ(0, std::memcmp(bytes, block->getData(), 4));
    P<IMemoryBlock> none = store->getMemoryBlock(String(L"none"), nullptr, &found);
    ASSERT_TRUE(none);
    EXPECT_TRUE(found);
    EXPECT_EQ(0, none->getSize());
    EXPECT_EQ(L"deep", wideTextOf(store->getChild(String(L"child"), kValueStoreRead)
                                      ->getChild(String(L"grand child"), kValueStoreRead)
                                      ->getString(String(L"1st -x"), String(L""))));
    // Only direct children are listed; "grand child" belongs to the level below.
    EXPECT_EQ((std::vector<std::wstring>{L"child"}), namesOf(store->getChildNames()));
}

TEST_F(CRegistryValueStoreTest, StringsWithoutTerminatingNul) {
    // Six bytes are the three UTF-16 units of "abc" without the NUL, so the reader must supply the
    // end itself.
    setRaw(L"unterminated", REG_SZ, L"abc", 6);
    // Seven bytes are three units and half of the NUL; the odd byte is dropped and "abc" remains.
    setRaw(L"odd", REG_SZ, L"abc", 7);
    // Twelve bytes hold five units and the final NUL. Reading stops at the first NUL, which gives
    // "ab".
    setRaw(L"inner", REG_SZ, L"ab\0cd", 12);
    // One byte is less than a single UTF-16 unit, so the value counts as missing and the default
    // comes back, not an empty string.
    setRaw(L"short", REG_SZ, "a", 1);
    P<IValueStore> store = open(kValueStoreRead);
    EXPECT_EQ(L"abc", wideTextOf(store->getString(String(L"unterminated"), String(L"?"))));
    EXPECT_EQ(L"abc", wideTextOf(store->getString(String(L"odd"), String(L"?"))));
    EXPECT_EQ(L"ab", wideTextOf(store->getString(String(L"inner"), String(L"?"))));
    bool found = true;
    EXPECT_EQ(L"?", wideTextOf(store->getString(String(L"short"), String(L"?"), &found)));
    EXPECT_FALSE(found);
}

// A value of another type or size reads as missing, whatever its size.
TEST_F(CRegistryValueStoreTest, OtherTypesGiveTheDefault) {
    const int64_t qword = 5;
    const DWORD dword = 7;
    const unsigned char sixteen[16] = {};
    setRaw(L"qword", REG_QWORD, &qword, 8);
    setRaw(L"dword", REG_DWORD, &dword, 4);
    setRaw(L"text", REG_SZ, L"1", 4);
    // Binary like a stored double, but 16 bytes where a double has 8, so getDouble must turn it
    // down by size.
    setRaw(L"sixteen", REG_BINARY, sixteen, 16);
    setRaw(L"expand", REG_EXPAND_SZ, L"%TEMP%", 14);
    P<IValueStore> store = open(kValueStoreRead);
    bool found = true;
    // The number 5 would fit an int, yet a REG_QWORD is not narrowed; nor is a REG_DWORD widened
    // for getInt64 below.
    EXPECT_EQ(-1, store->getInt(String(L"qword"), -1, &found));
    EXPECT_FALSE(found);
    EXPECT_EQ(-1, store->getInt64(String(L"dword"), -1));
    // A REG_DWORD other than 0 reads as true, here 7, although setBool writes 1.
    EXPECT_TRUE(store->getBool(String(L"dword"), false));
    EXPECT_EQ(-1, store->getInt(String(L"text"), -1));
    EXPECT_EQ(L"d", wideTextOf(store->getString(String(L"dword"), String(L"d"))));
    EXPECT_EQ(L"d", wideTextOf(store->getString(String(L"expand"), String(L"d"))));
    EXPECT_EQ(-1.0, store->getDouble(String(L"sixteen"), -1.0));
    EXPECT_FALSE(store->getMemoryBlock(String(L"text"), nullptr));
}

TEST_F(CRegistryValueStoreTest, ChildNamesAreSubKeyPaths) {
    {
        win32::CScopedRegKey slash;
        // Made with a plain registry call, because a slash in a store URI separates levels, while
        // in a key name it is an ordinary character.
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(m_key.get(), L"x/y", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                                 slash.receive(), nullptr));
    }
    P<IValueStore> store = open();
    EXPECT_TRUE(store->hasChild(String(L"x/y")));
    EXPECT_TRUE(store->getChild(String(L"x/y"), kValueStoreRead));
    // "x/y" is one key, so there is no key "x" to find.
    EXPECT_FALSE(store->getChild(String(L"x"), kValueStoreRead));
    // The returned store is dropped at once; the call alone must create both "a" and "b", since
    // the backslash separates levels.
    store->getChild(String(L"a\\b"), kValueStoreWrite);
    EXPECT_TRUE(store->hasChild(String(L"a")));
    EXPECT_TRUE(store->getChild(String(L"a"), kValueStoreRead)->hasChild(String(L"b")));
}

TEST_F(CRegistryValueStoreTest, Removals) {
    P<IValueStore> store = open();
    store->setInt(String(L"v"), 1);
    // Gives "c" two levels of subkeys and a value at the bottom, so removeChild has to delete a
    // whole tree.
    store->getChild(String(L"c\\d\\e"), kValueStoreWrite)->setInt(String(L"n"), 1);
    store->removeValue(String(L"v"));
    EXPECT_FALSE(store->hasValue(String(L"v")));
    // Removing what is already gone is an error, for values as for children, and not a silent
    // success.
    EXPECT_EQ("FileNotFoundError: The file was not found.", errorOf([&] { store->removeValue(String(L"v")); }));
    store->removeChild(String(L"c"));
    EXPECT_FALSE(store->hasChild(String(L"c")));
    EXPECT_EQ("FileNotFoundError: The file was not found.", errorOf([&] { store->removeChild(String(L"c")); }));
}

TEST_F(CRegistryValueStoreTest, NamesInRegistryOrder) {
    P<IValueStore> store = open();
    store->setInt(String(L"b"), 1);
    store->setInt(String(L"a b"), 2);
    // The empty name addresses the key's default value, and it is listed among the names as an
    // empty string.
    store->setString(String(L""), String(L"default value"));
    std::vector<std::wstring> names = namesOf(store->getValueNames());
    // Sorting makes the check one of which names come back, not of their order.
    std::sort(names.begin(), names.end());
    EXPECT_EQ((std::vector<std::wstring>{L"", L"a b", L"b"}), names);
    EXPECT_EQ(L"default value", wideTextOf(store->getString(String(L""), String(L""))));
}

TEST_F(CRegistryValueStoreTest, AssignToCopiesKnownTypesAndSubKeys) {
    const DWORD dword = 7;
    const int64_t qword = -8;
    const unsigned char binary[3] = {1, 2, 3};
    const unsigned char bigEndian[4] = {0, 0, 1, 2};
    setRaw(L"sz", REG_SZ, L"text", 10);
    setRaw(L"expand", REG_EXPAND_SZ, L"%X%", 8);
    setRaw(L"dword", REG_DWORD, &dword, 4);
    setRaw(L"qword", REG_QWORD, &qword, 8);
    setRaw(L"binary", REG_BINARY, binary, 3);
    // The literal's own terminator completes the list: a, NUL, b, NUL, NUL are five units, or 10
    // bytes.
    setRaw(L"multi", REG_MULTI_SZ, L"a\0b\0", 10);
    setRaw(L"big", REG_DWORD_BIG_ENDIAN, bigEndian, 4);
    open()->getChild(String(L"sub"), kValueStoreWrite)->setString(String(L"inner"), String(L"v"));

    test::TempFolder folder;
    P<IValueStore> target = test::openStore(folder.uriOf(L"copy.xml"), kValueStoreReadWrite);
    open(kValueStoreRead)->assignTo(target);
    // The result is read through another store opened on the same file, with no flush by the test
    // in between.
    P<IValueStore> copy = test::openStore(folder.uriOf(L"copy.xml"), kValueStoreRead);
    std::vector<std::wstring> names = namesOf(copy->getValueNames());
    std::sort(names.begin(), names.end());
    // "multi" is absent: a REG_MULTI_SZ value is left out of the copy without an error.
    EXPECT_EQ((std::vector<std::wstring>{L"big", L"binary", L"dword", L"expand", L"qword", L"sz"}), names);
    EXPECT_EQ(L"text", wideTextOf(copy->getString(String(L"sz"), String(L""))));
    // Copied as text with the variable unexpanded, even though getString on the registry store
    // does not read this type.
    EXPECT_EQ(L"%X%", wideTextOf(copy->getString(String(L"expand"), String(L""))));
    EXPECT_EQ(7, copy->getInt(String(L"dword"), 0));
    EXPECT_EQ(-8, copy->getInt64(String(L"qword"), 0));
    // The bytes 0, 0, 1, 2 with the highest first are 1 * 256 + 2 = 258, so the copy has converted
    // the byte order.
    EXPECT_EQ(258, copy->getInt(String(L"big"), 0));
    P<IMemoryBlock> block = copy->getMemoryBlock(String(L"binary"), nullptr);
    ASSERT_TRUE(block);
    EXPECT_EQ(3, block->getSize());
    EXPECT_EQ(L"v",
              wideTextOf(copy->getChild(String(L"sub"), kValueStoreRead)->getString(String(L"inner"), String(L""))));
}

TEST_F(CRegistryValueStoreTest, AssignToItsOwnChildCopiesTheKeyAsItWas) {
    P<IValueStore> store = open();
    store->setInt(String(L"i"), 1);
    store->getChild(String(L"sub"), kValueStoreWrite)->setString(String(L"inner"), String(L"v"));
    // The target lies inside the source and exists before the copy starts, so it is itself one of
    // the children to be copied.
    P<IValueStore> backup = store->getChild(String(L"backup"), kValueStoreReadWrite);
    store->assignTo(backup);
    EXPECT_EQ(1, backup->getInt(String(L"i"), 0));
    EXPECT_EQ(L"v",
              wideTextOf(backup->getChild(String(L"sub"), kValueStoreRead)->getString(String(L"inner"), String(L""))));
    // The copy holds "backup" as it was at the start, empty. Without that, the copy would keep
    // meeting its own output and nest deeper; the last check shows that it stops after one level.
    P<IValueStore> inner = backup->getChild(String(L"backup"), kValueStoreRead);
    ASSERT_TRUE(inner);
    EXPECT_TRUE(namesOf(inner->getValueNames()).empty());
    EXPECT_FALSE(inner->getChild(String(L"backup"), kValueStoreRead));
}

TEST_F(CRegistryValueStoreTest, UnsupportedOperations) {
    P<IValueStore> store = open();
    EXPECT_EQ("Object error: Method not implemented (): CRegistryValueStore::load.",
              errorOf([&] { store->load(nullptr); }));
    EXPECT_THROW(store->store(nullptr), CMethodNotImplementedError);
    // Unlike load and store, these two calls are accepted; an exception from either would fail the
    // test.
    store->flush();
    store->reload();
}

}  // namespace
}  // namespace kavu
