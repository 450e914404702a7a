// What every store of values in a file does alike, run over the JSON and the XML store: each kind
// names its file, the text its format must escape, the deepest tree it reads, its own values and what
// its parser says of a broken file.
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
#include "core/memory/CMemoryBlock.h"
#include "core/object/New.h"
#include "data/store/IValueStore.h"
#include "tests/data/store/StoreTestSupport.h"
#include "tests/support/StringText.h"
#include "tests/support/TempFolder.h"

namespace kavu {
namespace {

using test::errorOf;

// Only the XML inputs use this constant; the JSON list spells the same three bytes out in its last
// entry.
const char kMark[] = "\xEF\xBB\xBF";

// Describes the JSON store to the typed tests through static members; no object of it is made. The
// tests reach these members by name through TypeParam, so XmlStore has to offer the same set, and
// a member added for a new test is needed in both.
struct JsonStore {
    static constexpr const wchar_t* kExtension = L".json";
    // Counted in levels with the root as the first, so the deepest tree has 511 children nested
    // below it.
    static constexpr int kDeepest = 512;
    // JSON requires escapes for the quote, the backslash and control characters such as the line
    // break, the tab and \x01. The slash may stand either way and must come back as a plain slash.
    static String awkwardText() { return String(L"line\nnext\r\n\ttab \"q\" \\ / \x01 \u00e9 \U0001F600"); }
    // The file is written at a flush.
    static void finishWrites(IValueStore* store) { store->flush(); }

    // NaN has no JSON form: the file holds null there, which reads as a missing double.
    static void writeOwnValues(IValueStore* store) {
        store->setDouble(String(L"nan"), std::numeric_limits<double>::quiet_NaN());
    }
    // The name is present but holds no number, so hasValue says true while getDouble returns its
    // default and clears found. The flag starts as true to show that it was cleared.
    static void expectOwnValues(IValueStore* store) {
        bool found = true;
        EXPECT_TRUE(store->hasValue(String(L"nan")));
        EXPECT_EQ(7, store->getDouble(String(L"nan"), 7, &found));
        EXPECT_FALSE(found);
    }

    // Goes with brokenError, which is compared in full: a change to this text can change the
    // message expected there.
    static const char* brokenFile() { return "{\"broken\": "; }
    static const char* brokenError() { return "Parse error: end of stream found while advancing ignored chars"; }
    // Holds one name that the earlier data lacks, so a test can tell a replaced tree from a merged
    // one.
    static const char* freshFile() { return "{\"fresh\": 1}"; }

    // Covers input cut off at different points, wrong punctuation, misspelled literals, a bad
    // escape, a number with a leading zero and bytes that are no UTF-8. The entry with a zero byte
    // gives its length, 7, or the string would end before that byte.
    static std::vector<std::string> malformedFiles() {
        return {
            "   ",
            "no brackets at all",
            "{",
            "{\"a\"",
            "{\"a\":",
            "{\"a\":1,}",
            "{\"a\" 1}",
            "{a:1}",
            "[1,]",
            "{\"a\":tru}",
            "{\"a\":nul}",
            "{\"a\":\"\\q\"}",
            "{\"a\":\"\\u12",
            "{\"a\":\"unterminated",
            "{\"a\":[012]}",
            "{\"a\":@}",
            std::string(100000, '['),
            [] {
                // Nests objects where the entry before nests arrays, so both ways of going deeper
                // are tried far beyond the 512 levels allowed.
                std::string deep;
                for (int i = 0; i < 100000; ++i)
                    deep += "{\"a\":";
                return deep;
            }(),
            "{\"a\":1e999999999999999999999999999999999999999999",
            std::string("{\"a\":\0}", 7),
            "\xEF\xBB\xBF{\"a\":\xFF\xFE}",
        };
    }
    // The parser reports through three kinds of message, depending on where it gives up. Each has
    // to stand at the very start, so an unrelated error that merely quotes one does not count.
    static bool isParseError(const std::string& error) {
        return error.find("Parse error: ") == 0 || error.find("JSONParser Error: ") == 0 ||
               error.find("Error: Unexpected end of data stream") == 0;
    }
};

// Returns the prefix, 100000 opening tags that are not closed, and the suffix. The suffix ends
// what the prefix seems to begin, so a check that misreads the prefix would skip the tags between
// them and miss their depth.
std::string deeplyNestedAfter(const std::string& prefix, const char* suffix) {
    std::string text = prefix;
    for (int i = 0; i < 100000; ++i)
        text += "<a>";
    return text + suffix;
}

// The XML counterpart of JsonStore, with the same member names for the typed tests to use.
struct XmlStore {
    static constexpr const wchar_t* kExtension = L".xml";
    static constexpr int kDeepest = 1000;
    // Aims at what XML may alter: markup characters, both quotes, runs of spaces, a trailing
    // space, and line breaks and tabs inside an attribute.
    static String awkwardText() { return String(L"line\nnext\r\n\ttab  two  <&>\"' \x01 \u00e9 \U0001F600 "); }
    // The file is written at every change: nothing waits for a flush.
    static void finishWrites(IValueStore*) {}

    // Binary values are tried here and not in the shared test, so the JSON run makes no claim
    // about them.
    static void writeOwnValues(IValueStore* store) {
        static const unsigned char bytes[] = {0, 1, 2, 0xFF, 0x80, 0x7F, 'x'};
        store->setDouble(String(L"nan"), std::numeric_limits<double>::quiet_NaN());
        store->setBinary(String(L"bytes"), bytes, sizeof(bytes));
        store->setMemoryBlock(String(L"block"), New<CMemoryBlock>(3, "abc"));
    }
    // Returns void, as the ASSERT macros require. A failed one leaves this function only and the
    // calling test goes on, which does no harm because this is its last step.
    static void expectOwnValues(IValueStore* store) {
        // Has to match the array in writeOwnValues byte for byte; the two are separate copies.
        static const unsigned char bytes[] = {0, 1, 2, 0xFF, 0x80, 0x7F, 'x'};
        bool found = false;
        EXPECT_TRUE(std::isnan(store->getDouble(String(L"nan"), 0)));
        P<IMemoryBlock> block = store->getMemoryBlock(String(L"bytes"), nullptr, &found);
        ASSERT_TRUE(block);
        EXPECT_TRUE(found);
        // Guards the memcmp that follows against a block shorter than the array.
        ASSERT_EQ(static_cast<int>(sizeof(bytes)), block->getSize());
        EXPECT_EQ(0, std::memcmp(bytes, block->getData(), sizeof(bytes)));
        P<IMemoryBlock> abc = store->getMemoryBlock(String(L"block"), nullptr);
        ASSERT_TRUE(abc);
        EXPECT_EQ(0, std::memcmp("abc", abc->getData(), 3));
    }

    static const char* brokenFile() { return "<valuestore"; }
    // Contains the file name, so it fits only a test that keeps its data under the stem "store".
    static const char* brokenError() { return "Parse error: XML Parse Error in file 'store.xml', line 1."; }
    static const char* freshFile() { return "<valuestore fresh=\"1\"/>"; }

    // Every one gives the parse error, none crashes or hangs.
    static std::vector<std::string> malformedFiles() {
        return {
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
                // No closing tags and no suffix: the depth has to be noticed while going down,
                // before recursion could use up the stack.
                std::string deep;
                for (int i = 0; i < 100000; ++i)
                    deep += "<a>";
                return deep;
            }(),
            [] {
                // With the closing tags added below this is a well-formed document, so its 5000
                // levels are the only ground for refusing it. The ">" in quotes does not end the
                // tag.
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
            // Stretches TinyXML reads differently from a plain reading must not hide deep nesting from the
            // check: a character reference that runs to a distant ";", a UTF-8 lead byte that takes the quote
            // after it, a declaration's quoted ">", a processing instruction that ends at its first ">".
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
    }
    // Expects the file name to begin with "bad", which ties this check to the stems that the test
    // of malformed files makes up.
    static bool isParseError(const std::string& error) {
        return error.find("Parse error: XML Parse Error in file 'bad") == 0;
    }
};

// Runs each test once for every kind. The base class depends on Kind, so the tests must write
// this-> before the fixture's members for the compiler to find them.
template <class Kind>
class FileValueStoreTest : public ::testing::Test {
protected:
    static std::wstring fileName(const wchar_t* stem) { return stem + std::wstring(Kind::kExtension); }
    // Takes the name without its extension, so one test body opens store.json or store.xml
    // according to the kind.
    P<IValueStore> open(const wchar_t* stem = L"store", int flags = kValueStoreReadWrite) {
        return test::openStore(m_folder.uriOf(fileName(stem)), flags);
    }

    test::TempFolder m_folder;
};

// Gives the test runs readable names in the output instead of numbers.
struct KindNames {
    template <class Kind>
    static std::string GetName(int) {
        // Whatever is not JsonStore is called Xml, so a third kind would need a case of its own
        // here.
        return std::is_same<Kind, JsonStore>::value ? "Json" : "Xml";
    }
};

using Kinds = ::testing::Types<JsonStore, XmlStore>;
// Has to come before the first TYPED_TEST of the suite, which relies on the list of types
// registered here.
TYPED_TEST_SUITE(FileValueStoreTest, Kinds, KindNames);

TYPED_TEST(FileValueStoreTest, EveryValueTypeReadsBackFromTheFile) {
    const String text = TypeParam::awkwardText();
    // Besides the extremes, 2.0 and 1e21 are whole numbers: a format may write them without a
    // fraction, and they still have to read back as the same doubles.
    const double doubles[] = {0.1,
                              3.141592653589793,
                              2.0,
                              -0.0,
                              1e-300,
                              5e-324,
                              1.7976931348623157e308,
                              1e21,
                              std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity()};
    {
        P<IValueStore> store = this->open();
        store->setString(String(L"text"), text);
        store->setString(String(L"empty"), String(L""));
        store->setInt(String(L"min"), INT_MIN);
        store->setInt(String(L"max"), INT_MAX);
        store->setInt64(String(L"min64"), INT64_MIN);
        // 9223372036854775807 needs 63 bits and a double holds 53, so the value would come back
        // changed if it passed through one on the way.
        store->setInt64(String(L"max64"), INT64_MAX);
        store->setBool(String(L"yes"), true);
        store->setBool(String(L"no"), false);
        for (size_t i = 0; i < sizeof(doubles) / sizeof(doubles[0]); ++i)
            store->setDouble(String(L"d") + String::fromUTF16(std::to_wstring(i).c_str()), doubles[i]);
        TypeParam::writeOwnValues(store);
        // Needed before the block ends, because the JSON store writes at a flush. For XML it does
        // nothing.
        TypeParam::finishWrites(store);
    }
    P<IValueStore> store = this->open();
    bool found = false;
    EXPECT_EQ(wideTextOf(text), wideTextOf(store->getString(String(L"text"), String(L"?"), &found)));
    EXPECT_TRUE(found);
    EXPECT_EQ(L"", wideTextOf(store->getString(String(L"empty"), String(L"?"))));
    EXPECT_EQ(INT_MIN, store->getInt(String(L"min"), 0));
    EXPECT_EQ(INT_MAX, store->getInt(String(L"max"), 0, &found));
    EXPECT_TRUE(found);
    EXPECT_EQ(INT64_MIN, store->getInt64(String(L"min64"), 0));
    EXPECT_EQ(INT64_MAX, store->getInt64(String(L"max64"), 0));
    EXPECT_TRUE(store->getBool(String(L"yes"), false));
    EXPECT_FALSE(store->getBool(String(L"no"), true));
    // The names run from d0 to d9, built from the index just as they were when written.
    for (size_t i = 0; i < sizeof(doubles) / sizeof(doubles[0]); ++i) {
        const double read = store->getDouble(String(L"d") + String::fromUTF16(std::to_wstring(i).c_str()), 7, &found);
        EXPECT_TRUE(found) << i;
        // Compares the bits, so -0.0 must keep its sign, which == would not notice.
        EXPECT_EQ(0, std::memcmp(&doubles[i], &read, sizeof(double))) << i;
    }
    TypeParam::expectOwnValues(store);
}

TYPED_TEST(FileValueStoreTest, FailedReloadKeepsTheData) {
    const std::wstring name = this->fileName(L"store");
    P<IValueStore> store = this->open();
    store->setString(String(L"keep"), String(L"me"));
    P<IValueStore> child = store->getChild(String(L"c"), kValueStoreWrite);
    child->setInt(String(L"n"), 1);
    // Saves what is pending first, so the broken text replaces a file that was up to date and no
    // unsaved change is left over.
    TypeParam::finishWrites(store);
    this->m_folder.write(name, TypeParam::brokenFile());
    // The expected text is exact and differs by kind. The two lookups after it show that neither
    // the root nor the child lost its data.
    EXPECT_EQ(TypeParam::brokenError(), errorOf([&] { store->reload(); }));
    EXPECT_EQ(L"me", wideTextOf(store->getString(String(L"keep"), String(L""))));
    EXPECT_EQ(1, child->getInt(String(L"n"), 0));
    // A deleted file leaves the data too.
    DeleteFileW(this->m_folder.pathOf(name).c_str());
    // No error is expected although the file is gone; the store keeps what it has.
    store->reload();
    EXPECT_EQ(L"me", wideTextOf(store->getString(String(L"keep"), String(L""))));
    this->m_folder.write(name, TypeParam::freshFile());
    // After two reloads that changed nothing, a good file takes effect in full: "fresh" appears
    // and "keep" is gone, so the new content replaces the old and is not merged with it.
    store->reload();
    EXPECT_EQ(1, store->getInt(String(L"fresh"), 0));
    EXPECT_FALSE(store->hasValue(String(L"keep")));
}

TYPED_TEST(FileValueStoreTest, MalformedFiles) {
    int index = 0;
    for (const std::string& content : TypeParam::malformedFiles()) {
        // The index makes a separate file for each input, bad0, bad1 and so on, and identifies the
        // input in a failure message.
        const std::wstring stem = L"bad" + std::to_wstring(index++);
        this->m_folder.write(this->fileName(stem.c_str()), content);
        // Opening alone has to raise, since no value is read afterwards.
        const std::string error = errorOf([&] { this->open(stem.c_str()); });
        EXPECT_TRUE(TypeParam::isParseError(error)) << index - 1 << ": " << error;
    }
}

TYPED_TEST(FileValueStoreTest, DecimalPointIsADotInEveryLocale) {
    // Keeps its own copy of the name, because the next setlocale call may change the text behind
    // the returned pointer.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(nullptr, std::setlocale(LC_ALL, "German_Germany.1252"));
    P<IValueStore> store = this->open(L"locale");
    store->setDouble(String(L"d"), 1.25);
    // Brings the JSON file up to date before its text is read directly from disk.
    store->flush();
    const std::string file = this->m_folder.read(this->fileName(L"locale"));
    // Reads while the German locale is still set, so parsing is tested under the decimal comma and
    // not only writing.
    EXPECT_EQ(1.25, this->open(L"locale")->getDouble(String(L"d"), 0));
    std::setlocale(LC_ALL, previous.c_str());
    EXPECT_NE(std::string::npos, file.find("1.25")) << file;
}

// The store writes no tree deeper than it reads back: the deepest tree it can read is written and
// read back, one level more raises and leaves the file as it was.
TYPED_TEST(FileValueStoreTest, ATreeDeeperThanTheStoreReadsIsNotWritten) {
    const int limit = TypeParam::kDeepest;  // the root is the first level
    const std::wstring name = this->fileName(L"store");
    P<IValueStore> root = this->open();
    P<IValueStore> deepest = root;
    // Makes limit - 1 children, 511 for JSON and 999 for XML, which together with the root reach
    // the limit exactly.
    for (int level = 1; level < limit; ++level)
        deepest = deepest->getChild(String(L"c"), kValueStoreWrite);
    // A value at the lowest level proves, when read back, that the whole chain down to it was
    // saved.
    deepest->setInt(String(L"n"), limit);
    root->flush();
    // Taken after the flush, when both kinds have the full tree on disk. It is the reference for
    // the comparison at the end.
    const std::string written = this->m_folder.read(name);
    P<IValueStore> read = this->open();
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
    // The failed save must not leave a shortened or partly written file. A plain == keeps a
    // failure from printing both texts.
    EXPECT_TRUE(written == this->m_folder.read(name)) << "the file stays as it was";
}

}  // namespace
}  // namespace kavu
