/*
 * Checks a store of named values kept in an XML file from two sides: what the store gives back and
 * the exact bytes it leaves on disk. Tests of reading back write through one store object, let it
 * go and open the same name again, so the answers come from the file and not from memory. Other
 * tests lay a file down by hand through m_folder, then open or reload it and compare the values or
 * the error text. A change made through the root or a child is in the file without a flush, so the
 * bytes can be compared right after it.
 */
#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "core/errors/CError.h"
#include "core/errors/CInvalidObjectStateError.h"
#include "core/errors/CMethodNotImplementedError.h"
#include "core/errors/CParseError.h"
#include "core/memory/CMemoryBlock.h"
#include "core/object/New.h"
#include "data/store/CXmlValueStore.h"
#include "tests/data/store/StoreTestSupport.h"
#include "tests/data/store/TempFiles.h"
#include "tests/data/text/WideText.h"

namespace kavu {
namespace {

using test::errorOf;
using test::namesOf;
using test::wideOf;

// The UTF-8 byte order mark. The store begins the files it writes with it, so the expected file
// contents below start with it, while hand-made files without it are read as well.
const char kMark[] = "\xEF\xBB\xBF";

// GoogleTest builds a new fixture object for each test, so the tests can share the default name
// "store.xml" without seeing one another's files.
class CXmlValueStoreTest : public ::testing::Test {
protected:
    // A second call with the same name gives another store over the same file. That is how the
    // tests tell what was saved from what a store merely remembers.
    P<IValueStore> open(const wchar_t* name = L"store.xml", int flags = kValueStoreReadWrite) {
        return test::openStore(m_folder.uriOf(name), flags);
    }

    // Belongs to the fixture and so outlives the stores a test body holds in local variables: they
    // are released before the folder object is destroyed.
    test::TempFolder m_folder;
};

TEST_F(CXmlValueStoreTest, EveryValueTypeReadsBackFromTheFile) {
    // Text that XML handling easily changes: line breaks and tabs that attribute normalization
    // would turn into spaces, a double and a trailing space, all five markup characters, and \x01,
    // which XML 1.0 does not allow even as a reference. The space after \x01 also ends the hex
    // escape in the C++ literal.
    const String text(L"line\nnext\r\n\ttab  two  <&>\"' \x01 \u00e9 \U0001F600 ");
    // Zero would end a C string early, and 0xFF and 0x80 are not valid UTF-8 here, so these bytes
    // survive only if the store encodes them as text.
    const unsigned char bytes[] = {0, 1, 2, 0xFF, 0x80, 0x7F, 'x'};
    // Edge values for a trip through decimal text: 0.1 and pi need enough digits to come back bit
    // for bit, 5e-324 is the smallest positive double, 1.7976931348623157e308 the largest finite
    // one, and the infinities have no digits at all.
    const double doubles[] = {0.1,
                              3.141592653589793,
                              -0.0,
                              1e-300,
                              5e-324,
                              1.7976931348623157e308,
                              std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity()};
    {
        // The inner block releases this store before the file is opened again below.
        P<IValueStore> store = open();
        store->setString(String(L"text"), text);
        store->setString(String(L"empty"), String(L""));
        store->setInt(String(L"min"), INT_MIN);
        store->setInt(String(L"max"), INT_MAX);
        store->setInt64(String(L"min64"), INT64_MIN);
        store->setInt64(String(L"max64"), INT64_MAX);
        store->setBool(String(L"yes"), true);
        store->setBool(String(L"no"), false);
        for (size_t i = 0; i < sizeof(doubles) / sizeof(doubles[0]); ++i)
            store->setDouble(String(L"d") + String::fromUTF16(std::to_wstring(i).c_str()), doubles[i]);
        // Kept out of the array because a NaN is checked with isnan and not by its bits, which the
        // text need not preserve.
        store->setDouble(String(L"nan"), std::numeric_limits<double>::quiet_NaN());
        store->setBinary(String(L"bytes"), bytes, sizeof(bytes));
        store->setMemoryBlock(String(L"block"), New<CMemoryBlock>(3, "abc"));
    }
    P<IValueStore> store = open();
    bool found = false;
    // The default "?" differs from the stored text, so a value that was lost could not pass for
    // one that was read.
    EXPECT_EQ(wideOf(text), wideOf(store->getString(String(L"text"), String(L"?"), &found)));
    EXPECT_TRUE(found);
    // A stored empty string counts as present: a store that took it for missing would return "?".
    EXPECT_EQ(L"", wideOf(store->getString(String(L"empty"), String(L"?"))));
    EXPECT_EQ(INT_MIN, store->getInt(String(L"min"), 0));
    EXPECT_EQ(INT_MAX, store->getInt(String(L"max"), 0));
    EXPECT_EQ(INT64_MIN, store->getInt64(String(L"min64"), 0));
    EXPECT_EQ(INT64_MAX, store->getInt64(String(L"max64"), 0));
    EXPECT_TRUE(store->getBool(String(L"yes"), false));
    EXPECT_FALSE(store->getBool(String(L"no"), true));
    for (size_t i = 0; i < sizeof(doubles) / sizeof(doubles[0]); ++i) {
        const double read = store->getDouble(String(L"d") + String::fromUTF16(std::to_wstring(i).c_str()), 7);
        // Compares the bits, since == would accept 0.0 for -0.0. The default 7 is not among the
        // doubles, so a missing value fails here too.
        EXPECT_EQ(0, std::memcmp(&doubles[i], &read, sizeof(double))) << i;
    }
    EXPECT_TRUE(std::isnan(store->getDouble(String(L"nan"), 0)));
    P<IMemoryBlock> block = store->getMemoryBlock(String(L"bytes"), nullptr, &found);
    ASSERT_TRUE(block);
    EXPECT_TRUE(found);
    // Must hold before the memcmp below, which would otherwise read past the end of a shorter
    // block.
    ASSERT_EQ(static_cast<int>(sizeof(bytes)), block->getSize());
    EXPECT_EQ(0, std::memcmp(bytes, block->getData(), sizeof(bytes)));
    P<IMemoryBlock> abc = store->getMemoryBlock(String(L"block"), nullptr);
    ASSERT_TRUE(abc);
    EXPECT_EQ(0, std::memcmp("abc", abc->getData(), 3));
}

TEST_F(CXmlValueStoreTest, NestedChildStoresReadBack) {
    {
        P<IValueStore> root = open();
        // Opening a child with the write flag creates it when it is absent. With the read flag
        // alone the result is null, as the test of the missing file shows.
        P<IValueStore> a = root->getChild(String(L"a"), kValueStoreWrite);
        ASSERT_TRUE(a);
        a->setInt(String(L"depth"), 1);
        P<IValueStore> b = a->getChild(String(L"b c"), kValueStoreReadWrite);
        b->setString(String(L"leaf"), String(L"x"));
        b->getChild(String(L"d"), kValueStoreWrite)->setBool(String(L"deep"), true);
        // No value is set in this child, yet it must still get an element of its own and be listed
        // after reopening.
        root->getChild(String(L"e"), kValueStoreWrite);
    }
    P<IValueStore> root = open();
    // Lists direct children only, in the order they were made: "b c" lies under "a" and so is
    // absent here, as the last check of this test confirms.
    EXPECT_EQ((std::vector<std::wstring>{L"a", L"e"}), namesOf(root->getChildNames()));
    P<IValueStore> a = root->getChild(String(L"a"), kValueStoreRead);
    ASSERT_TRUE(a);
    EXPECT_EQ(1, a->getInt(String(L"depth"), 0));
    P<IValueStore> b = a->getChild(String(L"b c"), kValueStoreRead);
    ASSERT_TRUE(b);
    EXPECT_EQ(L"x", wideOf(b->getString(String(L"leaf"), String(L""))));
    EXPECT_TRUE(b->getChild(String(L"d"), kValueStoreRead)->getBool(String(L"deep"), false));
    EXPECT_TRUE(root->hasChild(String(L"e")));
    EXPECT_FALSE(root->hasChild(String(L"b c")));
}

// Every name reads back unchanged, as a value and as a child store.
TEST_F(CXmlValueStoreTest, EscapedNamesReadBack) {
    // Mixes names that XML forbids with names that already look like escapes, such as __32__,
    // which must come back as those six characters and not as a space. The names are all
    // different, because a repeated one would overwrite its first use and break the comparison of
    // whole lists below.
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
    // Compares whole lists, so the order of creation has to survive along with the spelling.
    EXPECT_EQ(names, namesOf(store->getValueNames()));
    EXPECT_EQ(names, namesOf(store->getChildNames()));
    for (const std::wstring& name : names) {
        const String key = String::fromUTF16(name.c_str(), static_cast<int>(name.size()));
        EXPECT_EQ(name, wideOf(store->getString(key, String(L"missing"))));
        P<IValueStore> child = store->getChild(key, kValueStoreRead);
        ASSERT_TRUE(child) << wideOf(key);
        EXPECT_EQ(name, wideOf(child->getString(String(L"v"), String(L"missing"))));
    }
}

TEST_F(CXmlValueStoreTest, EscapedNamesInTheFile) {
    // A character not allowed in a name becomes its decimal code between double underscores: the
    // space in "a b" is 32, which gives a__32__b. A character allowed inside a name but not at its
    // start stays and gets __L__ in front, so "-x" becomes __L__-x. A "_" that would be misread
    // becomes __95__: in "__5 " the escaped space would make __5__32__, which begins with a false
    // __5__, so the result is __95___5__32__. Codes that stand for no character, such as 1114112,
    // one past the last code point, or the surrogate 55296, need no protection.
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
        // Both directions are checked, because a wrong escape could still be undone by an equally
        // wrong unescape and go unnoticed in a test that only reads back.
        EXPECT_EQ(c.escaped, wideOf(CXmlValueStore::escapeName(String(c.name)))) << wideOf(String(c.name));
        EXPECT_EQ(c.name, wideOf(CXmlValueStore::unescapeName(String(c.escaped)))) << wideOf(String(c.escaped));
    }
    // 20000 copies of eight characters make a name of 160000. In every copy the escaped space
    // follows "__7" and so turns it into a false escape that needs protection itself. Only the way
    // there and back is compared, not the escaped text.
    std::wstring longName;
    for (int i = 0; i < 20000; ++i)
        longName += L"__7 _L__";
    const String escaped = CXmlValueStore::escapeName(String::fromUTF16(longName.c_str(), int(longName.size())));
    EXPECT_EQ(longName, wideOf(CXmlValueStore::unescapeName(escaped)));
}

TEST_F(CXmlValueStoreTest, NamesOfExistingFilesReadAsBefore) {
    // These names are read as written in the file. In a__L__b the __L__ stands in the middle,
    // where escapeName would not put it, and reading drops it there as well, which gives "ab". A
    // name that really holds those characters is written as a__95___L__b.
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
    // With no change made there is nothing to save, so even an explicit flush must not create the
    // file.
    store->flush();
    EXPECT_FALSE(m_folder.exists(L"new.xml"));
    // Asking for an absent child with the read flag gives null and does not count as a change.
    EXPECT_FALSE(store->getChild(String(L"c"), kValueStoreRead));
    EXPECT_FALSE(m_folder.exists(L"new.xml"));

    // The set itself writes the file; no flush follows before the bytes are read.
    store->setInt(String(L"n"), 5);
    EXPECT_EQ(std::string(kMark) + "<valuestore n=\"5\" />\n", m_folder.read(L"new.xml"));
    EXPECT_EQ(1, m_folder.countFiles()) << "nothing is left beside the file";

    // After one change every flush writes the file again.
    DeleteFileW(m_folder.pathOf(L"new.xml").c_str());
    store->flush();
    EXPECT_TRUE(m_folder.exists(L"new.xml"));

    // A change in a child writes the whole document again from the root. An element with children
    // is spread over lines and indented with a tab, one without is closed in place.
    store->getChild(String(L"c"), kValueStoreWrite)->setString(String(L"t"), String(L"v"));
    EXPECT_EQ(std::string(kMark) + "<valuestore n=\"5\">\n\t<c t=\"v\" />\n</valuestore>\n", m_folder.read(L"new.xml"));
}

TEST_F(CXmlValueStoreTest, NumberAndBooleanTexts) {
    m_folder.write(L"t.xml", "<valuestore empty=\"\" abc=\"abc\" True=\"True\" big=\"12345678901\" d=\"1.5\" />");
    P<IValueStore> store = open(L"t.xml");
    bool found = false;
    // An empty attribute is a value: it reads as 0 with found set, not as the default 7. The
    // default is for a name that is absent, as the next lookup shows.
    EXPECT_EQ(0, store->getInt(String(L"empty"), 7, &found));
    EXPECT_TRUE(found);
    EXPECT_EQ(7, store->getInt(String(L"missing"), 7, &found));
    EXPECT_FALSE(found);
    // Text that is no number raises; it falls back neither to the default nor to 0.
    EXPECT_EQ("Parse error: Error parsing integer.", errorOf([&] { store->getInt(String(L"abc"), 0); }));
    // 12345678901 is above INT_MAX, 2147483647, so it needs the 64-bit read.
    EXPECT_EQ(12345678901LL, store->getInt64(String(L"big"), 0));
    // The comparison minds upper and lower case: "True" reads as false, although the default
    // passed is true, and nothing is raised.
    EXPECT_FALSE(store->getBool(String(L"True"), true));
    EXPECT_EQ(1.5, store->getDouble(String(L"d"), 0));
    EXPECT_EQ(3.141592653589793, store->getDouble(String(L"missing"), 3.141592653589793));
    EXPECT_EQ("Parse error: Error parsing floating point value.",
              errorOf([&] { store->getDouble(String(L"abc"), 0); }));
}

TEST_F(CXmlValueStoreTest, ForeignRootElementKeepsItsName) {
    // The root's name is not checked on opening, and a later save keeps it. The declaration and
    // the comment before the root are not written back, as the expected text below shows.
    m_folder.write(L"r.xml", "<?xml version=\"1.0\"?>\n<!-- comment -->\n<settings a=\"1\"><child/></settings>");
    P<IValueStore> store = open(L"r.xml");
    EXPECT_EQ(1, store->getInt(String(L"a"), 0));
    store->setInt(String(L"b"), 2);
    EXPECT_EQ(std::string(kMark) + "<settings a=\"1\" b=\"2\">\n\t<child />\n</settings>\n", m_folder.read(L"r.xml"));
}

TEST_F(CXmlValueStoreTest, ParseErrorsNameTheFileAndLine) {
    m_folder.write(L"empty.xml", "");
    // An empty file is an error, unlike a missing one, which opens as an empty store. No position
    // is known, so the line is given as "?".
    EXPECT_EQ("Parse error: XML Parse Error in file 'empty.xml', line ?.", errorOf([&] { open(L"empty.xml"); }));
    m_folder.write(L"broken.xml", "<valuestore>\n\t<a/>\n\t<b x=\"1\" <\n</valuestore>\n");
    // The stray "<" stands on the third line, counted from 1. The message names the file without
    // its folder, and it is raised while opening, not at the first read.
    EXPECT_EQ("Parse error: XML Parse Error in file 'broken.xml', line 3.", errorOf([&] { open(L"broken.xml"); }));
}

// 100,000 nested elements between a prefix and a suffix: far deeper than TinyXML's stack allows.
std::string deeplyNestedAfter(const std::string& prefix, const char* suffix) {
    std::string text = prefix;
    for (int i = 0; i < 100000; ++i)
        text += "<a>";
    // The elements are left open. The suffix ends whatever a plain reading believes the prefix
    // began, such as a comment from "<!--" to "-->" that would seem to swallow all the elements.
    return text + suffix;
}

// Malformed files: every one gives the parse error, none crashes or hangs.
TEST_F(CXmlValueStoreTest, MalformedFiles) {
    // Each entry is the whole content of one file. The UTF-16 entry gives its length, 10, because
    // its zero bytes would otherwise cut the string short.
    const std::string corpus[] = {
        "<",
        "<valuestore",
        "<valuestore a=>",
        "<valuestore a=\"1>",
        "<valuestore a=\"1\">",
        "<valuestore></other>",
        "<valuestore><a></valuestore>",
        std::string(kMark),
        "just text",
        "<!-- never ends",
        "<valuestore><![CDATA[ never ends",
        "<valuestore 1a=\"x\"/>",
        "<1/>",
        "<valuestore a='1' a='2'/>",
        std::string(200000, '<'),
        [] {
            std::string deep;
            for (int i = 0; i < 100000; ++i)
                deep += "<a>";
            return deep;
        }(),
        [] {
            // Well formed: the tags balance, and a ">" inside quotes is legal. It is refused for
            // its depth alone, 5000 levels against the 1000 that the last test takes as the limit.
            // The quoted ">" must not be counted as the end of a tag.
            std::string deep;
            for (int i = 0; i < 5000; ++i)
                deep += "<a x='>'>";
            for (int i = 0; i < 5000; ++i)
                deep += "</a>";
            return deep;
        }(),
        std::string("\xFF\xFE<\0v\0/\0>\0", 10),
        "<valuestore><1/></valuestore>",
        "<valuestore a='1'",
        "<valuestore/><",
        "<valuestore><?pi never ends",
        "<valuestore a=\"&#xZZ;\"/>",
        // Stretches TinyXML reads differently from a plain reading must not hide deep nesting from the check:
        // a character reference that runs to a distant ";", a UTF-8 lead byte that takes the quote after it,
        // a declaration's quoted ">", a processing instruction that ends at its first ">".
        deeplyNestedAfter("<valuestore a=\"&#\"><!--&#1;\">", "-->"),
        deeplyNestedAfter("<valuestore>&#<!--&#1;", "-->"),
        deeplyNestedAfter(std::string(kMark) + "<valuestore a=\"\xE0\">\" b=\"<!--\">", "-->"),
        deeplyNestedAfter(std::string(kMark) + "<valuestore>\xE0<!--", "-->"),
        deeplyNestedAfter("<?xml version=\"><!--\" ?><valuestore>", "-->"),
        deeplyNestedAfter("<?xml x\" version='\" ><!--' ?><valuestore>", "-->"),
        deeplyNestedAfter("<?pi ><valuestore>", "?>"),
        // A lead byte at the very end would take TinyXML past the end of the text.
        std::string(kMark) + "<valuestore a=\"\xF0",
        std::string(kMark) + "<valuestore>\xE2\x82",
    };
    int index = 0;
    for (const std::string& content : corpus) {
        const std::wstring name = L"bad" + std::to_wstring(index++) + L".xml";
        m_folder.write(name, content);
        const std::string error = errorOf([&] { open(name.c_str()); });
        // Only the beginning is compared, since the number and the line differ from file to file.
        // The message prints index - 1 because index has already moved on.
        EXPECT_EQ(0u, error.find("Parse error: XML Parse Error in file 'bad")) << index - 1 << ": " << error;
    }
}

TEST_F(CXmlValueStoreTest, CharacterReferencesDeclarationsAndInstructionsRead) {
    m_folder.write(L"refs.xml", std::string(kMark) +
                                    "<?xml version=\"1.0\" encoding='UTF-8' standalone=\"yes\"?>\n"
                                    "<!DOCTYPE valuestore>\n<valuestore a=\"&#233;&#x41;&#x263A;&amp;&lt;\" "
                                    "b=\"\xC3\xA9\xF0\x9F\x98\x80\">\n\t<?tool keep this?>\n"
                                    "\t<c d=\"&#10;\"/>\n</valuestore>\n");
    P<IValueStore> store = open(L"refs.xml");
    EXPECT_EQ(L"\u00e9A\u263a&<", wideOf(store->getString(String(L"a"), String(L""))));
    EXPECT_EQ(L"\u00e9\U0001F600", wideOf(store->getString(String(L"b"), String(L""))));
    // &#10; has to come back as a real line break. That is the form in which a break survives in
    // an attribute under the XML rules.
    EXPECT_EQ(L"\n", wideOf(store->getChild(String(L"c"), kValueStoreRead)->getString(String(L"d"), String(L""))));
}

TEST_F(CXmlValueStoreTest, FailedReloadKeepsTheData) {
    P<IValueStore> store = open();
    store->setString(String(L"keep"), String(L"me"));
    P<IValueStore> child = store->getChild(String(L"c"), kValueStoreWrite);
    child->setInt(String(L"n"), 1);
    // Overwrites the file behind the store's back with a tag that does not close.
    m_folder.write(L"store.xml", "<valuestore");
    EXPECT_EQ("Parse error: XML Parse Error in file 'store.xml', line 1.", errorOf([&] { store->reload(); }));
    EXPECT_EQ(L"me", wideOf(store->getString(String(L"keep"), String(L""))));
    // The child object taken before the failure still works, so the old tree must stay in place
    // until the new file has been parsed.
    EXPECT_EQ(1, child->getInt(String(L"n"), 0));
    // A deleted file leaves the data too.
    DeleteFileW(m_folder.pathOf(L"store.xml").c_str());
    // Does not raise: for a reload, a missing file means that there is nothing to read, not that
    // the store is now empty.
    store->reload();
    EXPECT_EQ(L"me", wideOf(store->getString(String(L"keep"), String(L""))));
}

TEST_F(CXmlValueStoreTest, ReloadReadsTheNewFileAndChildrenFollow) {
    P<IValueStore> store = open();
    P<IValueStore> child = store->getChild(String(L"c"), kValueStoreWrite);
    child->setInt(String(L"n"), 1);
    m_folder.write(L"store.xml", "<valuestore top=\"2\"><c n=\"3\"/></valuestore>");
    store->reload();
    EXPECT_EQ(2, store->getInt(String(L"top"), 0));
    // The child was obtained before the reload and held 1. It reads 3, so it looks its element up
    // in the new tree instead of holding on to the old one.
    EXPECT_EQ(3, child->getInt(String(L"n"), 0));
}

TEST_F(CXmlValueStoreTest, RemovedChildLeavesItsStoreObjectsSafe) {
    P<IValueStore> store = open();
    P<IValueStore> child = store->getChild(String(L"c"), kValueStoreWrite);
    P<IValueStore> grandChild = child->getChild(String(L"g"), kValueStoreWrite);
    grandChild->setInt(String(L"n"), 1);
    // Removes the element with everything below it, while child and grandChild still refer to it.
    store->removeChild(String(L"c"));
    // Removing a name that is absent does nothing and raises nothing.
    store->removeChild(String(L"absent"));
    EXPECT_FALSE(store->hasChild(String(L"c")));
    // Reads through an object whose element is gone act as on an empty store: the default, no
    // names, and null for a child.
    EXPECT_EQ(-1, grandChild->getInt(String(L"n"), -1));
    EXPECT_TRUE(namesOf(child->getValueNames()).empty());
    EXPECT_FALSE(child->getChild(String(L"g"), kValueStoreRead));
    // Writes cannot act as on an empty store, because the value would be lost without a word, so
    // they raise. Opening a child with the write flag counts as a write.
    EXPECT_THROW(grandChild->setInt(String(L"n"), 2), CInvalidObjectStateError);
    EXPECT_THROW(child->getChild(String(L"g"), kValueStoreWrite), CInvalidObjectStateError);
    EXPECT_EQ(std::string(kMark) + "<valuestore />\n", m_folder.read(L"store.xml"));
    // A child made again under the name is the one the old objects see.
    store->getChild(String(L"c"), kValueStoreWrite)->setInt(String(L"again"), 5);
    EXPECT_EQ(5, child->getInt(String(L"again"), 0));
}

TEST_F(CXmlValueStoreTest, ByteOrderMarkCharactersInNamesReadBack) {
    // U+FEFF at the start of a text is easily taken for a byte order mark and dropped, and U+FFFE
    // and U+FFFF are no characters in XML, so names with them have to be escaped to survive.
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
        EXPECT_EQ(name, wideOf(store->getString(key, String(L"missing"))));
    }
    // 65279 is 0xFEFF in decimal. No __L__ is put in front, because the escape itself begins with
    // "_", which may start a name.
    EXPECT_EQ(L"__65279__key", wideOf(CXmlValueStore::escapeName(String(L"\uFEFFkey"))));
}

TEST_F(CXmlValueStoreTest, AChildWhoseElementWasRemovedDoesNotMoveToASibling) {
    // Two elements share a name, which the store itself does not produce but a file may hold.
    // Lookups by name find the first.
    m_folder.write(L"store.xml", "<valuestore><c n=\"1\"/><c n=\"2\"/></valuestore>");
    P<IValueStore> store = open();
    P<IValueStore> first = store->getChild(String(L"c"), kValueStoreRead);
    ASSERT_TRUE(first);
    EXPECT_EQ(1, first->getInt(String(L"n"), 0));
    P<IValueStore> grandChild = first->getChild(String(L"g"), kValueStoreWrite);
    // Removes the first "c" only. The second is now the first of that name, and the old objects
    // must not slide over to it: a write meant for the removed element would change another one.
    store->removeChild(String(L"c"));
    EXPECT_THROW(first->setInt(String(L"n"), 9), CInvalidObjectStateError);
    EXPECT_THROW(grandChild->setInt(String(L"n"), 9), CInvalidObjectStateError);
    EXPECT_EQ(-1, first->getInt(String(L"n"), -1));
    EXPECT_EQ(2, store->getChild(String(L"c"), kValueStoreRead)->getInt(String(L"n"), 0));
    // A fresh store on the same file agrees, so the removal was saved and the refused writes left
    // no trace.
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
    // Starts as true, so the false expected below has to come from the lookup.
    bool found = true;
    P<IMemoryBlock> fallback = New<CMemoryBlock>(1);
    // Compares pointers: the caller gets its own fallback object back, not a copy.
    EXPECT_EQ(fallback.get(), store->getMemoryBlock(String(L"a"), fallback, &found).get());
    EXPECT_FALSE(found);
    EXPECT_EQ(std::string(kMark) + "<valuestore b=\"2\" />\n", m_folder.read(L"store.xml"));
}

TEST_F(CXmlValueStoreTest, UnsupportedOperations) {
    P<IValueStore> store = open();
    EXPECT_THROW(store->load(nullptr), CMethodNotImplementedError);
    EXPECT_THROW(store->store(nullptr), CMethodNotImplementedError);
    // errorOf is used here to check the text as well, which names the class and method that
    // refused.
    EXPECT_EQ("Object error: Method not implemented (): CXmlValueStore::assignTo.",
              errorOf([&] { store->assignTo(store); }));
}

TEST_F(CXmlValueStoreTest, UnwritableFileKeepsTheChangeInMemory) {
    P<IValueStore> store = open();
    store->setInt(String(L"a"), 1);
    // The new file cannot take the place of one that another process holds open without letting it
    // be deleted.
    HANDLE held = CreateFileW(m_folder.pathOf(L"store.xml").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    // The value changes in memory before the file is written, so the error reports a failed save
    // and not a refused change.
    EXPECT_NE("no error", errorOf([&] { store->setInt(String(L"a"), 2); }));
    EXPECT_EQ(2, store->getInt(String(L"a"), 0));
    // The old file is still complete, and reading it works while the handle is open because that
    // handle shares reading.
    EXPECT_EQ(std::string(kMark) + "<valuestore a=\"1\" />\n", m_folder.read(L"store.xml"));
    // The new file, written beside the old one before taking its place, is cleaned up after the
    // failure.
    EXPECT_EQ(1, m_folder.countFiles());
    CloseHandle(held);
    // The change is still waiting to be saved, so once the handle is closed a plain flush is
    // enough, with no need to set the value again.
    store->flush();
    EXPECT_EQ(std::string(kMark) + "<valuestore a=\"2\" />\n", m_folder.read(L"store.xml"));
    EXPECT_EQ(1, m_folder.countFiles());
}

TEST_F(CXmlValueStoreTest, DecimalPointIsADotInEveryLocale) {
    // Copied into a string because the returned pointer belongs to the C library, and the next
    // setlocale call may overwrite what it points to.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    // German uses a decimal comma, so number functions that follow the locale would write 1,25 and
    // stop reading 1.25 at the dot.
    ASSERT_NE(nullptr, std::setlocale(LC_ALL, "German_Germany.1252"));
    P<IValueStore> store = open(L"locale.xml");
    store->setDouble(String(L"d"), 1.25);
    store->flush();
    const std::string file = m_folder.read(L"locale.xml");
    EXPECT_EQ(1.25, open(L"locale.xml")->getDouble(String(L"d"), 0));
    // The locale holds for the whole process, so it is put back for the tests that run after this
    // one.
    std::setlocale(LC_ALL, previous.c_str());
    EXPECT_NE(std::string::npos, file.find("1.25")) << file;
}

// The store writes no tree deeper than it reads back: the deepest tree it can read is written and
// read back, one level more raises and leaves the file as it was.
TEST_F(CXmlValueStoreTest, ATreeDeeperThanTheStoreReadsIsNotWritten) {
    const int limit = 1000;  // the root is the first level
    P<IValueStore> root = open();
    P<IValueStore> deepest = root;
    // Starts at 1 because the root already is a level: 999 children below it make 1000.
    for (int level = 1; level < limit; ++level)
        deepest = deepest->getChild(String(L"c"), kValueStoreWrite);
    deepest->setInt(String(L"n"), limit);
    root->flush();
    const std::string written = m_folder.read(L"store.xml");
    P<IValueStore> read = open();
    for (int level = 1; level < limit; ++level)
        read = read->getChild(String(L"c"), kValueStoreRead);
    EXPECT_EQ(limit, read->getInt(String(L"n"), 0));

    // A store that writes at every change raises at the change itself, the others at the flush.
    EXPECT_THROW(
        {
            deepest->getChild(String(L"c"), kValueStoreWrite)->setInt(String(L"n"), limit + 1);
            root->flush();
        },
        CError);
    // Compared with == inside EXPECT_TRUE, so a failure does not print two files of a thousand
    // nested elements.
    EXPECT_TRUE(written == m_folder.read(L"store.xml")) << "the file stays as it was";
}

}  // namespace
}  // namespace kavu
