#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/errors/CInvalidObjectStateError.h"
#include "core/errors/CMethodNotImplementedError.h"
#include "core/errors/CParseError.h"
#include "core/memory/CMemoryBlock.h"
#include "core/object/New.h"
#include "core/win32/CScopedHandle.h"
#include "data/store/CXmlValueStore.h"
#include "tests/data/store/StoreTestSupport.h"
#include "tests/support/StringText.h"
#include "tests/support/TempFolder.h"

namespace kavu {
namespace {

using test::errorOf;
using test::namesOf;

const char kMark[] = "\xEF\xBB\xBF";

class CXmlValueStoreTest : public ::testing::Test {
protected:
    P<IValueStore> open(const wchar_t* name = L"store.xml", int flags = kValueStoreReadWrite) {
        return test::openStore(m_folder.uriOf(name), flags);
    }

    test::TempFolder m_folder;
};

TEST_F(CXmlValueStoreTest, NestedChildStoresReadBack) {
    {
        P<IValueStore> root = open();
        P<IValueStore> a = root->getChild(String(L"a"), kValueStoreWrite);
        ASSERT_TRUE(a);
        a->setInt(String(L"depth"), 1);
        P<IValueStore> b = a->getChild(String(L"b c"), kValueStoreReadWrite);
        b->setString(String(L"leaf"), String(L"x"));
        b->getChild(String(L"d"), kValueStoreWrite)->setBool(String(L"deep"), true);
        root->getChild(String(L"e"), kValueStoreWrite);
    }
    P<IValueStore> root = open();
    EXPECT_EQ((std::vector<std::wstring>{L"a", L"e"}), namesOf(root->getChildNames()));
    P<IValueStore> a = root->getChild(String(L"a"), kValueStoreRead);
    ASSERT_TRUE(a);
    EXPECT_EQ(1, a->getInt(String(L"depth"), 0));
    P<IValueStore> b = a->getChild(String(L"b c"), kValueStoreRead);
    ASSERT_TRUE(b);
    EXPECT_EQ(L"x", wideTextOf(b->getString(String(L"leaf"), String(L""))));
    EXPECT_TRUE(b->getChild(String(L"d"), kValueStoreRead)->getBool(String(L"deep"), false));
    EXPECT_TRUE(root->hasChild(String(L"e")));
    EXPECT_FALSE(root->hasChild(String(L"b c")));
}

// Every name reads back unchanged, as a value and as a child store.
TEST_F(CXmlValueStoreTest, EscapedNamesReadBack) {
    const std::vector<std::wstring> names = {
        L"1st",       L"-x",          L"a b",     L"",         L"a/b",  L"x<y>&\"'=",  L"__L__",  L"__32__",
        L"_",         L"__",          L"a__L__b", L"__95__",   L"a:b",  L".dot",       L":colon", L"\u00e9t\u00e9",
        L"tab\there", L"line\nbreak", L"9",       L"x__12__y", L"__L_", L"\U0001F600", L"a\x7F",  L"semi;colon",
        L"___32___"};
    {
        P<IValueStore> store = open();
        for (const std::wstring& name : names) {
            const String key = String::fromUTF16(name.c_str(), static_cast<int>(name.size()));
            store->setString(key, key);
            store->getChild(key, kValueStoreWrite)->setString(String(L"v"), key);
        }
    }
    P<IValueStore> store = open();
    EXPECT_EQ(names, namesOf(store->getValueNames()));
    EXPECT_EQ(names, namesOf(store->getChildNames()));
    for (const std::wstring& name : names) {
        const String key = String::fromUTF16(name.c_str(), static_cast<int>(name.size()));
        EXPECT_EQ(name, wideTextOf(store->getString(key, String(L"missing"))));
        P<IValueStore> child = store->getChild(key, kValueStoreRead);
        ASSERT_TRUE(child) << wideTextOf(key);
        EXPECT_EQ(name, wideTextOf(child->getString(String(L"v"), String(L"missing"))));
    }
}

TEST_F(CXmlValueStoreTest, EscapedNamesInTheFile) {
    struct {
        const wchar_t* name;
        const wchar_t* escaped;
    } cases[] = {
        {L"1st", L"__L__1st"},
        {L"-x", L"__L__-x"},
        {L"a b", L"a__32__b"},
        {L"plain_name", L"plain_name"},
        {L"", L"__L__"},
        {L"a/b", L"a__47__b"},
        {L"__L__", L"__95___L__"},
        {L"x.y-z:w", L"x.y-z:w"},
        {L"\u00e9", L"\u00e9"},
        {L"__", L"__"},
        // Only a "_" that would begin an escape of the result is escaped, however long its run.
        {L"___1__", L"___95___1__"},
        {L"__5 ", L"__95___5__32__"},
        {L"a__L__b", L"a__95___L__b"},
        {L"____12__", L"____95___12__"},
        {L"__1114112__", L"__1114112__"},
        {L"__0__", L"__0__"},
        {L"_1__", L"_1__"},
        {L"x__55296__", L"x__55296__"},
        {L"__12", L"__12"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.escaped, wideTextOf(CXmlValueStore::escapeName(String(c.name)))) << wideTextOf(String(c.name));
        EXPECT_EQ(c.name, wideTextOf(CXmlValueStore::unescapeName(String(c.escaped)))) << wideTextOf(String(c.escaped));
    }
    std::wstring longName;
    for (int i = 0; i < 20000; ++i)
        longName += L"__7 _L__";
    const String escaped = CXmlValueStore::escapeName(String::fromUTF16(longName.c_str(), int(longName.size())));
    EXPECT_EQ(longName, wideTextOf(CXmlValueStore::unescapeName(escaped)));
}

TEST_F(CXmlValueStoreTest, NamesOfExistingFilesReadAsBefore) {
    m_folder.write(L"old.xml", std::string(kMark) +
                                   "<valuestore __L__1st=\"1\" a__32__b=\"2\" a__L__b=\"3\" __L__-x=\"4\">\n"
                                   "\t<__L__9__32__lives/>\n</valuestore>\n");
    P<IValueStore> store = open(L"old.xml");
    EXPECT_EQ((std::vector<std::wstring>{L"1st", L"a b", L"ab", L"-x"}), namesOf(store->getValueNames()));
    EXPECT_EQ((std::vector<std::wstring>{L"9 lives"}), namesOf(store->getChildNames()));
    EXPECT_EQ(2, store->getInt(String(L"a b"), 0));
    EXPECT_TRUE(store->hasChild(String(L"9 lives")));
}

TEST_F(CXmlValueStoreTest, MissingFileIsWrittenAtTheFirstChange) {
    P<IValueStore> store = open(L"new.xml");
    EXPECT_TRUE(namesOf(store->getValueNames()).empty());
    EXPECT_TRUE(namesOf(store->getChildNames()).empty());
    store->flush();
    EXPECT_FALSE(m_folder.exists(L"new.xml"));
    EXPECT_FALSE(store->getChild(String(L"c"), kValueStoreRead));
    EXPECT_FALSE(m_folder.exists(L"new.xml"));

    store->setInt(String(L"n"), 5);
    EXPECT_EQ(std::string(kMark) + "<valuestore n=\"5\" />\n", m_folder.read(L"new.xml"));
    EXPECT_EQ(1, m_folder.countFiles()) << "nothing is left beside the file";

    // After one change every flush writes the file again.
    DeleteFileW(m_folder.pathOf(L"new.xml").c_str());
    store->flush();
    EXPECT_TRUE(m_folder.exists(L"new.xml"));

    store->getChild(String(L"c"), kValueStoreWrite)->setString(String(L"t"), String(L"v"));
    EXPECT_EQ(std::string(kMark) + "<valuestore n=\"5\">\n\t<c t=\"v\" />\n</valuestore>\n", m_folder.read(L"new.xml"));
}

TEST_F(CXmlValueStoreTest, NumberAndBooleanTexts) {
    m_folder.write(L"t.xml", "<valuestore empty=\"\" abc=\"abc\" True=\"True\" big=\"12345678901\" d=\"1.5\" />");
    P<IValueStore> store = open(L"t.xml");
    bool found = false;
    EXPECT_EQ(0, store->getInt(String(L"empty"), 7, &found));
    EXPECT_TRUE(found);
    EXPECT_EQ(7, store->getInt(String(L"missing"), 7, &found));
    EXPECT_FALSE(found);
    EXPECT_EQ("Parse error: Error parsing integer.", errorOf([&] { store->getInt(String(L"abc"), 0); }));
    EXPECT_EQ(12345678901LL, store->getInt64(String(L"big"), 0));
    EXPECT_FALSE(store->getBool(String(L"True"), true));
    EXPECT_EQ(1.5, store->getDouble(String(L"d"), 0));
    EXPECT_EQ(3.141592653589793, store->getDouble(String(L"missing"), 3.141592653589793));
    EXPECT_EQ("Parse error: Error parsing floating point value.",
              errorOf([&] { store->getDouble(String(L"abc"), 0); }));
}

TEST_F(CXmlValueStoreTest, ForeignRootElementKeepsItsName) {
    m_folder.write(L"r.xml", "<?xml version=\"1.0\"?>\n<!-- comment -->\n<settings a=\"1\"><child/></settings>");
    P<IValueStore> store = open(L"r.xml");
    EXPECT_EQ(1, store->getInt(String(L"a"), 0));
    store->setInt(String(L"b"), 2);
    EXPECT_EQ(std::string(kMark) + "<settings a=\"1\" b=\"2\">\n\t<child />\n</settings>\n", m_folder.read(L"r.xml"));
}

TEST_F(CXmlValueStoreTest, ParseErrorsNameTheFileAndLine) {
    m_folder.write(L"empty.xml", "");
    EXPECT_EQ("Parse error: XML Parse Error in file 'empty.xml', line ?.", errorOf([&] { open(L"empty.xml"); }));
    m_folder.write(L"broken.xml", "<valuestore>\n\t<a/>\n\t<b x=\"1\" <\n</valuestore>\n");
    EXPECT_EQ("Parse error: XML Parse Error in file 'broken.xml', line 3.", errorOf([&] { open(L"broken.xml"); }));
}

// 100,000 nested elements between a prefix and a suffix: far deeper than TinyXML's stack allows.
TEST_F(CXmlValueStoreTest, CharacterReferencesDeclarationsAndInstructionsRead) {
    m_folder.write(L"refs.xml", std::string(kMark) +
                                    "<?xml version=\"1.0\" encoding='UTF-8' standalone=\"yes\"?>\n"
                                    "<!DOCTYPE valuestore>\n<valuestore a=\"&#233;&#x41;&#x263A;&amp;&lt;\" "
                                    "b=\"\xC3\xA9\xF0\x9F\x98\x80\">\n\t<?tool keep this?>\n"
                                    "\t<c d=\"&#10;\"/>\n</valuestore>\n");
    P<IValueStore> store = open(L"refs.xml");
    EXPECT_EQ(L"\u00e9A\u263a&<", wideTextOf(store->getString(String(L"a"), String(L""))));
    EXPECT_EQ(L"\u00e9\U0001F600", wideTextOf(store->getString(String(L"b"), String(L""))));
    EXPECT_EQ(L"\n", wideTextOf(store->getChild(String(L"c"), kValueStoreRead)->getString(String(L"d"), String(L""))));
}

TEST_F(CXmlValueStoreTest, ReloadReadsTheNewFileAndChildrenFollow) {
    P<IValueStore> store = open();
    P<IValueStore> child = store->getChild(String(L"c"), kValueStoreWrite);
    child->setInt(String(L"n"), 1);
    m_folder.write(L"store.xml", "<valuestore top=\"2\"><c n=\"3\"/></valuestore>");
    store->reload();
    EXPECT_EQ(2, store->getInt(String(L"top"), 0));
    EXPECT_EQ(3, child->getInt(String(L"n"), 0));
}

TEST_F(CXmlValueStoreTest, RemovedChildLeavesItsStoreObjectsSafe) {
    P<IValueStore> store = open();
    P<IValueStore> child = store->getChild(String(L"c"), kValueStoreWrite);
    P<IValueStore> grandChild = child->getChild(String(L"g"), kValueStoreWrite);
    grandChild->setInt(String(L"n"), 1);
    store->removeChild(String(L"c"));
    store->removeChild(String(L"absent"));
    EXPECT_FALSE(store->hasChild(String(L"c")));
    EXPECT_EQ(-1, grandChild->getInt(String(L"n"), -1));
    EXPECT_TRUE(namesOf(child->getValueNames()).empty());
    EXPECT_FALSE(child->getChild(String(L"g"), kValueStoreRead));
    EXPECT_THROW(grandChild->setInt(String(L"n"), 2), CInvalidObjectStateError);
    EXPECT_THROW(child->getChild(String(L"g"), kValueStoreWrite), CInvalidObjectStateError);
    EXPECT_EQ(std::string(kMark) + "<valuestore />\n", m_folder.read(L"store.xml"));
    // A child made again under the name is the one the old objects see.
    store->getChild(String(L"c"), kValueStoreWrite)->setInt(String(L"again"), 5);
    EXPECT_EQ(5, child->getInt(String(L"again"), 0));
}

TEST_F(CXmlValueStoreTest, ByteOrderMarkCharactersInNamesReadBack) {
    const std::vector<std::wstring> names = {L"\uFEFFkey", L"\uFEFF", L"\uFFFEa", L"\uFFFF", L"a\uFEFF"};
    {
        P<IValueStore> store = open();
        for (const std::wstring& name : names) {
            const String key = String::fromUTF16(name.c_str(), static_cast<int>(name.size()));
            store->setString(key, key);
            store->getChild(key, kValueStoreWrite)->setString(key, key);
        }
    }
    P<IValueStore> store = open();
    EXPECT_EQ(names, namesOf(store->getValueNames()));
    EXPECT_EQ(names, namesOf(store->getChildNames()));
    for (const std::wstring& name : names) {
        const String key = String::fromUTF16(name.c_str(), static_cast<int>(name.size()));
        EXPECT_EQ(name, wideTextOf(store->getString(key, String(L"missing"))));
    }
    EXPECT_EQ(L"__65279__key", wideTextOf(CXmlValueStore::escapeName(String(L"\uFEFFkey"))));
}

TEST_F(CXmlValueStoreTest, AChildWhoseElementWasRemovedDoesNotMoveToASibling) {
    m_folder.write(L"store.xml", "<valuestore><c n=\"1\"/><c n=\"2\"/></valuestore>");
    P<IValueStore> store = open();
    P<IValueStore> first = store->getChild(String(L"c"), kValueStoreRead);
    ASSERT_TRUE(first);
    EXPECT_EQ(1, first->getInt(String(L"n"), 0));
    P<IValueStore> grandChild = first->getChild(String(L"g"), kValueStoreWrite);
    store->removeChild(String(L"c"));
    EXPECT_THROW(first->setInt(String(L"n"), 9), CInvalidObjectStateError);
    EXPECT_THROW(grandChild->setInt(String(L"n"), 9), CInvalidObjectStateError);
    EXPECT_EQ(-1, first->getInt(String(L"n"), -1));
    EXPECT_EQ(2, store->getChild(String(L"c"), kValueStoreRead)->getInt(String(L"n"), 0));
    EXPECT_EQ(2, open()->getChild(String(L"c"), kValueStoreRead)->getInt(String(L"n"), 0));
    // After a reload the old object finds the first element of its name again.
    store->reload();
    EXPECT_EQ(2, first->getInt(String(L"n"), 0));
}

TEST_F(CXmlValueStoreTest, RemovalsAndMissingValues) {
    P<IValueStore> store = open();
    store->setInt(String(L"a"), 1);
    store->setInt(String(L"b"), 2);
    store->removeValue(String(L"a"));
    store->removeValue(String(L"absent"));
    EXPECT_FALSE(store->hasValue(String(L"a")));
    EXPECT_TRUE(store->hasValue(String(L"b")));
    bool found = true;
    P<IMemoryBlock> fallback = New<CMemoryBlock>(1);
    EXPECT_EQ(fallback.get(), store->getMemoryBlock(String(L"a"), fallback, &found).get());
    EXPECT_FALSE(found);
    EXPECT_EQ(std::string(kMark) + "<valuestore b=\"2\" />\n", m_folder.read(L"store.xml"));
}

TEST_F(CXmlValueStoreTest, UnsupportedOperations) {
    P<IValueStore> store = open();
    EXPECT_THROW(store->load(nullptr), CMethodNotImplementedError);
    EXPECT_THROW(store->store(nullptr), CMethodNotImplementedError);
    EXPECT_EQ("Object error: Method not implemented (): CXmlValueStore::assignTo.",
              errorOf([&] { store->assignTo(store); }));
}

TEST_F(CXmlValueStoreTest, UnwritableFileKeepsTheChangeInMemory) {
    P<IValueStore> store = open();
    store->setInt(String(L"a"), 1);
    // The new file cannot take the place of one that another process holds open without letting it
    // be deleted.
    win32::CScopedHandle held(CreateFileW(m_folder.pathOf(L"store.xml").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                          OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held);
    EXPECT_NE("no error", errorOf([&] { store->setInt(String(L"a"), 2); }));
    EXPECT_EQ(2, store->getInt(String(L"a"), 0));
    EXPECT_EQ(std::string(kMark) + "<valuestore a=\"1\" />\n", m_folder.read(L"store.xml"));
    EXPECT_EQ(1, m_folder.countFiles());
    held.reset();
    store->flush();
    EXPECT_EQ(std::string(kMark) + "<valuestore a=\"2\" />\n", m_folder.read(L"store.xml"));
    EXPECT_EQ(1, m_folder.countFiles());
}

}  // namespace
}  // namespace kavu
