/*
 * Runs the JSON value store against real files in a temporary folder. Many tests set values
 * through one store, flush it and open the same file again, so that the check covers what reached
 * the disk; others write the JSON by hand first. Child stores are views into the root's data: they
 * read and write through the root, and only the root's flush touches the file. The rest covers
 * conversions between kinds, the open flags, streams, copying to other stores, and what a held
 * child does after its entry is reloaded or removed.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/errors/CInvalidObjectStateError.h"
#include "core/memory/CMemoryBlock.h"
#include "core/object/New.h"
#include "data/store/CJsonValueStore.h"
#include "data/store/CXmlValueStore.h"
#include "data/stream/CMemoryIOStream.h"
#include "data/stream/CStringInStream.h"
#include "tests/data/store/StoreTestSupport.h"
#include "tests/support/StringText.h"
#include "tests/support/TempFolder.h"

namespace kavu {
namespace {

using test::errorOf;
using test::namesOf;

// gtest builds a new fixture object for each test, so every test constructs its own folder member
// and no store object is carried over between tests.
class CJsonValueStoreTest : public ::testing::Test {
protected:
    // The file need not exist: most tests open store.json before anything has written it and get
    // an empty store.
    P<IValueStore> open(const wchar_t* name = L"store.json", int flags = kValueStoreReadWrite) {
        return test::openStore(m_folder.uriOf(name), flags);
    }

    // Destroyed after the test body has ended, so it outlives the stores the body holds as locals.
    test::TempFolder m_folder;
};

// A NUL in a text or a name once cut the file short where it is read back: every value was lost.
TEST_F(CJsonValueStoreTest, TextsAndNamesWithANulReadBack) {
    const wchar_t raw[] = L"a\0b";
    // The length is passed because the text has a NUL in the middle: a reader that stops at the
    // terminator would take only the a.
    const String withNul = String::fromUTF16(raw, 3);
    {
        // The block ends the first store's life before the file is opened again, so the values
        // below can only come from the file.
        P<IValueStore> store = open();
        store->setString(String(L"text"), withNul);
        // Members are written in key order, and this name sorts before "after" and "text". A cut
        // at its NUL would therefore lose both of them.
        store->setInt(withNul, 5);
        store->setString(String(L"after"), String(L"kept"));
        store->flush();
    }
    P<IValueStore> store = open();
    EXPECT_EQ(std::wstring(raw, 3), wideTextOf(store->getString(String(L"text"), String(L"?"))));
    EXPECT_EQ(5, store->getInt(withNul, 0));
    EXPECT_EQ(L"kept", wideTextOf(store->getString(String(L"after"), String(L"?"))));
}

TEST_F(CJsonValueStoreTest, NestedChildStoresAndAnyNames) {
    // Names that a stricter format would refuse or change: empty, with a space, starting with a
    // digit or a dash, and some that JSON must escape, such as the quote, the backslash and the
    // tab.
    const std::vector<std::wstring> names = {L"",       L"a b",   L"1st",  L"-x", L"q\"uote", L"back\\slash",
                                             L"\u00e9", L"tab\t", L"__L__"};
    {
        P<IValueStore> root = open();
        P<IValueStore> a = root->getChild(String(L"a"), kValueStoreWrite);
        // Opening a missing child for writing creates it, so a chain of calls builds the whole
        // path.
        a->getChild(String(L"b"), kValueStoreWrite)->getChild(String(L"c"), kValueStoreWrite)->setInt(String(L"n"), 3);
        for (const std::wstring& name : names) {
            const String key = String::fromUTF16(name.c_str(), static_cast<int>(name.size()));
            // Each name is also its own value, so a mix-up between two names shows as a wrong
            // text.
            a->setString(key, key);
        }
        root->flush();
    }
    P<IValueStore> root = open();
    P<IValueStore> a = root->getChild(String(L"a"), kValueStoreRead);
    EXPECT_EQ(
        3,
        a->getChild(String(L"b"), kValueStoreRead)->getChild(String(L"c"), kValueStoreRead)->getInt(String(L"n"), 0));
    EXPECT_EQ((std::vector<std::wstring>{L"b"}), namesOf(a->getChildNames()));
    std::vector<std::wstring> values = namesOf(a->getValueNames());
    // Nine texts and the child b make ten. getValueNames lists child objects too, while
    // getChildNames gives only those.
    EXPECT_EQ(names.size() + 1, values.size()) << "the child object is a member too";
    for (const std::wstring& name : names) {
        const String key = String::fromUTF16(name.c_str(), static_cast<int>(name.size()));
        EXPECT_EQ(name, wideTextOf(a->getString(key, String(L"missing"))));
    }
}

TEST_F(CJsonValueStoreTest, NumbersAcrossKinds) {
    P<IValueStore> store = open();
    store->setInt(String(L"five"), 5);
    EXPECT_EQ(5, store->getInt64(String(L"five"), 0));
    EXPECT_EQ(5.0, store->getDouble(String(L"five"), 0));
    store->setDouble(String(L"half"), 5.5);
    // A double with a fraction is not cut to 5: the integer getter gives its default.
    EXPECT_EQ(-1, store->getInt64(String(L"half"), -1));
    store->setInt64(String(L"top"), 2147483647);
    store->setInt64(String(L"over"), 2147483648LL);
    store->setInt64(String(L"under"), -2147483649LL);
    store->setInt(String(L"negative"), -5);
    // Starts as true so that the check below proves getInt cleared it.
    bool found = true;
    EXPECT_EQ(2147483647, store->getInt(String(L"top"), 0));
    // 2147483648 is one more than an int can hold. The value is not wrapped or clamped: it counts
    // as not found and the default 7 comes back. The value one below the int range behaves alike.
    EXPECT_EQ(7, store->getInt(String(L"over"), 7, &found));
    EXPECT_FALSE(found);
    EXPECT_EQ(7, store->getInt(String(L"under"), 7));
    EXPECT_EQ(-5, store->getInt(String(L"negative"), 0));
    store->setDouble(String(L"two"), 2.0);
    store->flush();
    // A whole double is written without a fraction, so the file no longer tells 2.0 from 2. The
    // comma is there because "under" sorts after "two".
    EXPECT_NE(std::string::npos, m_folder.read(L"store.json").find("\"two\": 2,\n"));

    P<IValueStore> again = open();
    // Read back from the file, the plain 2 serves both getters, so losing the kind on disk does no
    // harm to a caller.
    EXPECT_EQ(2, again->getInt64(String(L"two"), 0));
    EXPECT_EQ(2.0, again->getDouble(String(L"two"), 0));
}

TEST_F(CJsonValueStoreTest, BooleansFromStrings) {
    m_folder.write(L"b.json", "{\"t\": \"true\", \"u\": \"TRUE\", \"n\": 1, \"b\": false}");
    P<IValueStore> store = open(L"b.json");
    EXPECT_TRUE(store->getBool(String(L"t"), false));
    // The text is compared with case. "TRUE" gives false even though the default is true, so a
    // string that does not match is an answer, not a missing value.
    EXPECT_FALSE(store->getBool(String(L"u"), true));
    // A number is not taken as a boolean: the 1 gives back whichever default was passed, as the
    // two opposite calls show.
    EXPECT_TRUE(store->getBool(String(L"n"), true));
    EXPECT_FALSE(store->getBool(String(L"n"), false));
    EXPECT_FALSE(store->getBool(String(L"b"), true));
    EXPECT_TRUE(store->getBool(String(L"missing"), true));
}

TEST_F(CJsonValueStoreTest, ChildUnderAValueNameRaisesAndKeepsTheValue) {
    P<IValueStore> store = open();
    store->setString(String(L"name"), String(L"value"));
    EXPECT_EQ("Error: The value 'name' is not a child store.",
              errorOf([&] { store->getChild(String(L"name"), kValueStoreWrite); }));
    EXPECT_EQ(L"value", wideTextOf(store->getString(String(L"name"), String(L""))));
    EXPECT_FALSE(store->hasChild(String(L"name")));
    // Asking for a missing child creates it even with the read flag, as hasChild shows right
    // after. Code that only wants to look should call hasChild first.
    EXPECT_TRUE(store->getChild(String(L"free"), kValueStoreRead));
    EXPECT_TRUE(store->hasChild(String(L"free")));
    EXPECT_TRUE(store->hasValue(String(L"free")));
}

TEST_F(CJsonValueStoreTest, OnlyTheRootsFlushWrites) {
    P<IValueStore> store = open();
    P<IValueStore> child = store->getChild(String(L"c"), kValueStoreReadWrite);
    child->setInt(String(L"n"), 1);
    // Flushing a child writes nothing, so a caller holding only a child cannot save. The file
    // appears with the root's flush.
    child->flush();
    EXPECT_FALSE(m_folder.exists(L"store.json"));
    store->flush();
    EXPECT_EQ("{\n\t\"c\": {\n\t\t\"n\": 1\n\t}\n}", m_folder.read(L"store.json"));
    EXPECT_EQ(1, m_folder.countFiles()) << "nothing is left beside the file";
    // A removed child's object reads as empty and refuses writes, which would reach no file.
    store->removeChild(String(L"c"));
    EXPECT_THROW(child->setInt(String(L"n"), 2), CInvalidObjectStateError);
    EXPECT_EQ(0, child->getInt(String(L"n"), 0));
    EXPECT_FALSE(store->hasValue(String(L"c")));
}

TEST_F(CJsonValueStoreTest, ReadAndWriteFlags) {
    m_folder.write(L"f.json", "{\"a\": 1}");
    P<IValueStore> reader = open(L"f.json", kValueStoreRead);
    // A store opened only for reading accepts the change in memory without raising, but its flush
    // leaves the file as it was.
    reader->setInt(String(L"a"), 2);
    reader->flush();
    EXPECT_EQ("{\"a\": 1}", m_folder.read(L"f.json"));

    P<IValueStore> writer = open(L"f.json", kValueStoreWrite);
    // Without the read flag the existing file is not loaded, so its a is unknown here.
    EXPECT_FALSE(writer->hasValue(String(L"a")));
    writer->setInt(String(L"b"), 3);
    // Reload does not read the file either in this mode, and it keeps what was set: b is still 3.
    writer->reload();
    EXPECT_EQ(3, writer->getInt(String(L"b"), 0));
    writer->flush();
    // The flush replaces the whole file instead of merging into it, so a is gone.
    EXPECT_EQ("{\n\t\"b\": 3\n}", m_folder.read(L"f.json"));
}

TEST_F(CJsonValueStoreTest, EmptyFileGivesAnEmptyStore) {
    m_folder.write(L"e.json", "");
    // Zero bytes are no valid JSON text, yet they open as an empty store and raise no parse error.
    EXPECT_TRUE(namesOf(open(L"e.json")->getValueNames()).empty());
}

TEST_F(CJsonValueStoreTest, TopLevelArrayGivesAnEmptyStore) {
    m_folder.write(L"a.json", "[1, 2]");
    P<IValueStore> store = open(L"a.json");
    EXPECT_TRUE(namesOf(store->getValueNames()).empty());
    store->flush();
    // The flush puts an empty object in place of the array. Its text has an empty line between the
    // braces.
    EXPECT_EQ("{\n\n}", m_folder.read(L"a.json"));
}

TEST_F(CJsonValueStoreTest, FilesOfOtherKindsOfMembersKeepThem) {
    m_folder.write(L"m.json", "{\"list\": [1, \"x\"], \"nothing\": null, \"n\": 1}");
    P<IValueStore> store = open(L"m.json");
    // The array and the null are listed although no typed getter returns them, and the names come
    // sorted, not in file order.
    EXPECT_EQ((std::vector<std::wstring>{L"list", L"n", L"nothing"}), namesOf(store->getValueNames()));
    EXPECT_EQ(L"d", wideTextOf(store->getString(String(L"list"), String(L"d"))));
    store->flush();
    // Members of kinds the store cannot give out survive a load and flush, in sorted order and
    // with the store's own indentation.
    EXPECT_EQ("{\n\t\"list\": [\n\t\t1,\n\t\t\"x\"\n\t],\n\t\"n\": 1,\n\t\"nothing\": null\n}",
              m_folder.read(L"m.json"));
}

TEST_F(CJsonValueStoreTest, LoadAndStoreThroughStreams) {
    P<IValueStore> store = open();
    // The bytes C3 A9 are the UTF-8 form of U+00E9, so the stream is decoded as UTF-8.
    store->load(New<CStringInStream>("{\"a\": \"\xC3\xA9\"}"));
    EXPECT_EQ(L"\u00e9", wideTextOf(store->getString(String(L"a"), String(L""))));
    EXPECT_EQ("JSONParser Error: unknown object for parse value",
              errorOf([&] { store->load(New<CStringInStream>("{\"a\": ?}")); }));
    // The failed load left the earlier content in place: the new text replaces the old only once
    // it has parsed.
    EXPECT_EQ(L"\u00e9", wideTextOf(store->getString(String(L"a"), String(L""))));

    P<CMemoryIOStream> out = New<CMemoryIOStream>(New<CMemoryBlock>());
    store->store(out);
    // Writing to a stream leaves it open, so closing it stays with the caller.
    EXPECT_FALSE(out->isClosed());
    EXPECT_EQ(std::string("{\n\t\"a\": \"\xC3\xA9\"\n}"),
              std::string(reinterpret_cast<const char*>(out->getMemoryBlock()->getData()),
                          static_cast<size_t>(out->getSize())));
    // After load the store has no file: flush writes nothing.
    store->flush();
    EXPECT_FALSE(m_folder.exists(L"store.json"));
}

TEST_F(CJsonValueStoreTest, BinariesAreNotImplemented) {
    P<IValueStore> store = open();
    const unsigned char byte = 1;
    EXPECT_EQ("(null): Not implemented", errorOf([&] { store->setBinary(String(L"b"), &byte, 1); }));
    EXPECT_EQ("(null): Not implemented", errorOf([&] { store->setMemoryBlock(String(L"b"), New<CMemoryBlock>(1)); }));
    // Raises even though a default is passed and the name does not exist.
    EXPECT_EQ("(null): Not implemented", errorOf([&] { store->getMemoryBlock(String(L"b"), nullptr); }));
}

TEST_F(CJsonValueStoreTest, AssignToCopiesIntoAnyStore) {
    m_folder.write(L"src.json",
                   "{\"i\": 7, \"s\": \"t\", \"d\": 0.5, \"b\": true, \"n\": null, \"l\": [1], \"c\": {\"x\": 1, "
                   "\"g\": {\"y\": \"z\"}}}");
    P<IValueStore> source = open(L"src.json");
    P<IValueStore> xml = open(L"dst.xml");
    // The XML file is opened again below without a flush in this test, while the JSON target
    // further down is flushed before it is reread.
    source->assignTo(xml);
    P<IValueStore> copy = open(L"dst.xml");
    // Of the seven members four arrive as values. The null n and the array l are left out, and c
    // is a child, which the XML store does not list among its values.
    EXPECT_EQ((std::vector<std::wstring>{L"b", L"d", L"i", L"s"}), namesOf(copy->getValueNames()));
    EXPECT_EQ(7, copy->getInt(String(L"i"), 0));
    EXPECT_EQ(0.5, copy->getDouble(String(L"d"), 0));
    EXPECT_TRUE(copy->getBool(String(L"b"), false));
    EXPECT_EQ(L"z", wideTextOf(copy->getChild(String(L"c"), kValueStoreRead)
                                   ->getChild(String(L"g"), kValueStoreRead)
                                   ->getString(String(L"y"), String(L""))));

    P<IValueStore> json = open(L"dst.json");
    source->assignTo(json);
    json->flush();
    EXPECT_EQ(1, open(L"dst.json")->getChild(String(L"c"), kValueStoreRead)->getInt(String(L"x"), 0));
}

TEST_F(CJsonValueStoreTest, AChildTakenBeforeAReloadWritesIntoTheReloadedFile) {
    P<IValueStore> store = open();
    P<IValueStore> child = store->getChild(String(L"c"), kValueStoreWrite);
    P<IValueStore> grandChild = child->getChild(String(L"g"), kValueStoreWrite);
    child->setInt(String(L"n"), 1);
    store->flush();
    // Changes the file behind the store's back. The child and grandchild taken earlier must follow
    // the new content and not the objects they were first given.
    m_folder.write(L"store.json", "{\"c\": {\"n\": 3, \"g\": {}}, \"top\": 2}");
    store->reload();
    // The 3 comes from the new file; a child still tied to the old data would give 1.
    EXPECT_EQ(3, child->getInt(String(L"n"), 0));
    child->setInt(String(L"m"), 4);
    grandChild->setString(String(L"s"), String(L"t"));
    store->flush();
    P<IValueStore> reread = open();
    EXPECT_EQ(4, reread->getChild(String(L"c"), kValueStoreRead)->getInt(String(L"m"), 0));
    EXPECT_EQ(L"t", wideTextOf(reread->getChild(String(L"c"), kValueStoreRead)
                                   ->getChild(String(L"g"), kValueStoreRead)
                                   ->getString(String(L"s"), String(L""))));

    // Where the entry is gone, reads give the defaults and writes raise.
    m_folder.write(L"store.json", "{\"c\": 5}");
    store->reload();
    EXPECT_EQ(-1, child->getInt(String(L"n"), -1));
    EXPECT_FALSE(child->hasValue(String(L"n")));
    EXPECT_TRUE(namesOf(child->getValueNames()).empty());
    EXPECT_THROW(child->setInt(String(L"n"), 6), CInvalidObjectStateError);
    EXPECT_THROW(grandChild->setInt(String(L"n"), 6), CInvalidObjectStateError);
    // The refused writes did not turn the 5 into an object.
    EXPECT_EQ(5, store->getInt(String(L"c"), 0));
    store->removeValue(String(L"c"));
    // With the entry gone altogether the write still raises: a held child never recreates its own
    // place.
    EXPECT_THROW(child->setInt(String(L"n"), 6), CInvalidObjectStateError);
}

TEST_F(CJsonValueStoreTest, AssignToItsOwnChildCopiesTheStoreAsItWas) {
    P<IValueStore> store = open();
    store->setInt(String(L"i"), 1);
    store->getChild(String(L"c"), kValueStoreWrite)->setString(String(L"s"), String(L"t"));
    P<IValueStore> backup = store->getChild(String(L"backup"), kValueStoreWrite);
    // The target lies inside the source. Walking the live data would meet the copy while making
    // it, so the copy must be of the state before the call: i, c and a backup that is still empty.
    store->assignTo(backup);
    EXPECT_EQ(1, backup->getInt(String(L"i"), 0));
    EXPECT_EQ(L"t", wideTextOf(backup->getChild(String(L"c"), kValueStoreRead)->getString(String(L"s"), String(L""))));
    P<IValueStore> inner = backup->getChild(String(L"backup"), kValueStoreRead);
    ASSERT_TRUE(inner);
    // The inner backup is that empty child as it was, which shows the copy stopped after one
    // level.
    EXPECT_TRUE(namesOf(inner->getValueNames()).empty());
}

}  // namespace
}  // namespace kavu
