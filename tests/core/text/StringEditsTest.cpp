// Edited copies: append, prepend, replaceAt and the replace-all families over every string class
// and every kind of inserted text, the UTF-8 fallback when the class cannot hold an inserted
// character, and bad ranges.
#include <gtest/gtest.h>

#include <type_traits>

#include "core/errors/CInvalidArgError.h"
#include "core/errors/COutOfmemoryException.h"
#include "core/text/CString.h"
#include "tests/core/text/StringOperandSupport.h"
#include "tests/core/text/StringTestSupport.h"

namespace kavu {
namespace {

using test::CodePoints;
using test::cps;
using test::Operand;
using test::OperandText;
using test::StringClass;
using Position = IString::Position;

// Whether an edit of a string of class c keeps c's encoding with this inserted text: Latin-1 always
// does (it writes "?"), the others when they hold every inserted character.
bool keepsEncoding(StringClass c, const CodePoints& inserted) {
    // For example, an inserted U+4E2D keeps a UTF-16 string in UTF-16. In a code page that lacks
    // the character, keptBy returns a shorter list, the comparison fails and UTF-8 is expected.
    return c == StringClass::Latin1 || test::keptBy(c, inserted) == inserted;
}

// The result of an edit on a string of class c whose text is expected: in c, or in UTF-8.
void expectEdited(IString* result, StringClass c, const CodePoints& inserted, const CodePoints& expected) {
    // The kept branch filters expected through the class, which turns characters Latin-1 lacks
    // into "?". The UTF-8 branch compares the text unfiltered, because the fallback exists to lose
    // nothing.
    if (keepsEncoding(c, inserted))
        test::expectTerminatedText(result, test::keptBy(c, expected), test::encodingIdOf(c));
    else
        test::expectTerminatedText(result, expected, ICharEncoding::ID_UTF8);
}

// One replaceAt call and its result. Texts are UTF-32 so that a case can be written once and made
// in every string class.
struct RangeCase {
    std::u32string source;
    // Counts characters, not storage units; -1 stands for the end of the string.
    int at;
    // Characters to remove from there on. -1 removes everything up to the end and 0 makes the edit
    // a pure insertion.
    int count;
    std::u32string text;
    std::u32string expected;
};

const RangeCase kRangeCases[] = {
    {U"abc", 1, 1, U"XY", U"aXYc"},
    {U"abc", 1, -1, U"Z", U"aZ"},
    {U"abc", 3, 0, U"d", U"abcd"},
    {U"abc", 0, 3, U"", U""},
    {U"", 0, 0, U"", U""},
    {U"", 0, -1, U"x", U"x"},
    // Index -1 is the end: the text is appended.
    {U"abc", -1, 0, U"d", U"abcd"},
    // A count beyond the end stops at the end.
    {U"abc", 1, 10, U"Z", U"aZ"},
    {U"a\u20AC\U0001F600z", 1, 2, U"\u00E9", U"a\u00E9z"},
    {U"\U0001F600\U0001F600", 1, 0, U"\u4E2D", U"\U0001F600\u4E2D\U0001F600"},
    {U"ab", 1, 0, U"\U0001F600", U"a\U0001F600b"},
    {U"\u00E9t\u00E9", 2, 1, U"", U"\u00E9t"},
    {U"\u00E9a", 1, 0, U"\u4E2D", U"\u00E9\u4E2Da"},
    // A surrogate code point reaches the text only through UTF-8 or UTF-32; UTF-16 cannot hold it.
    {U"ab", 1, 0, U"\xD800",
     U"a\xD800"
     U"b"},
};

class StringEditsTest : public test::PerClassTest {};

TEST_P(StringEditsTest, ReplaceAtByIndexAndPositionWithEveryKindOfText) {
    for (const RangeCase& c : kRangeCases) {
        const CodePoints source = cps(c.source);
        const CodePoints inserted = cps(c.text);
        // Skips a source that the class under test cannot represent, since the expected text would
        // no longer match it.
        if (!applies(source))
            continue;
        String text = test::makeString(GetParam(), source);
        // Runs the callback for each way of passing the inserted text, so that the overloads for
        // wide, narrow and string arguments go through the same cases.
        test::forEachOperandText(inserted, [&](const Operand& operand, const OperandText& with) {
            SCOPED_TRACE(::testing::Message() << "at " << c.at << " count " << c.count << " with " << operand.name()
                                              << " case " << c.expected.size());
            // The generic lambda lets the type of t choose the replaceAt overload.
            String byIndex = with.apply([&](auto t) { return text->replaceAt(c.at, c.count, t); });
            expectEdited(byIndex, GetParam(), inserted, cps(c.expected));
            // Position and index forms must agree to the byte and in encoding, also for index -1,
            // which getPosition has to map to the end.
            String byPosition =
                with.apply([&](auto t) { return text->replaceAt(text->getPosition(c.at), c.count, t); });
            EXPECT_EQ(test::bytesOf(byIndex), test::bytesOf(byPosition));
            EXPECT_EQ(byIndex->getEncodingId(), byPosition->getEncodingId());
        });
    }
}

TEST_P(StringEditsTest, AppendAndPrependWithEveryKindOfText) {
    const std::u32string sources[] = {U"", U"ab", U"\u00E9\U0001F600"};
    const std::u32string texts[] = {U"", U"xy", U"\u00FF", U"\u4E2D\U00010400"};
    for (const std::u32string& s : sources) {
        const CodePoints source = cps(s);
        if (!applies(source))
            continue;
        String text = test::makeString(GetParam(), source);
        for (const std::u32string& t : texts) {
            const CodePoints inserted = cps(t);
            test::forEachOperandText(inserted, [&](const Operand& operand, const OperandText& with) {
                SCOPED_TRACE(::testing::Message()
                             << "source of " << s.size() << ", text of " << t.size() << " as " << operand.name());
                CodePoints appended = source;
                appended.insert(appended.end(), inserted.begin(), inserted.end());
                CodePoints prepended = inserted;
                prepended.insert(prepended.end(), source.begin(), source.end());
                String a = with.apply([&](auto x) { return text->append(x); });
                expectEdited(a, GetParam(), inserted, appended);
                // A new string is required even when the text is empty. The replace-all functions
                // behave differently: they return the string itself when nothing matches.
                EXPECT_NE(text.get(), a.get());
                String p = with.apply([&](auto x) { return text->prepend(x); });
                expectEdited(p, GetParam(), inserted, prepended);
                EXPECT_NE(text.get(), p.get());
            });
        }
    }
}

// A value above U+10FFFF, which a UTF-32 text may carry, stays as it is where the target holds it (UTF-32
// holds every 32-bit value); elsewhere it goes in as U+FFFD, since the fallback to UTF-8 cannot hold it
// either.
TEST_P(StringEditsTest, ValuesBeyondUnicodeStayWhereTheTargetHoldsThem) {
    const CodePoints source = cps(U"ab");
    String text = test::makeString(GetParam(), source);
    // Two values no Unicode character has, with an ordinary 'c' between them to show that the text
    // around them is untouched.
    String beyond = test::makeString(StringClass::UTF32, {0x110000, 0x63, 0xFFFFFFFF});
    ASSERT_EQ(3, beyond->getLength());
    String appended = text->append(beyond.get());
    IString::CharSet<char> b("b");
    String replaced = text->replaceAllAnyOf(b, beyond.get());
    // The code point overload must treat the value as the string overloads do. In "ab" both
    // replacements hit the 'b', so the results begin with 0x61.
    String byCodePoint = text->replaceAll(0x62u, 0x110000u);
    if (GetParam() == StringClass::UTF32) {
        test::expectTerminatedText(appended, {0x61, 0x62, 0x110000, 0x63, 0xFFFFFFFF}, ICharEncoding::ID_UTF32);
        test::expectTerminatedText(replaced, {0x61, 0x110000, 0x63, 0xFFFFFFFF}, ICharEncoding::ID_UTF32);
        test::expectTerminatedText(byCodePoint, {0x61, 0x110000}, ICharEncoding::ID_UTF32);
        return;
    }
    // The inserted text is given as it looks after substitution, because that decides the
    // encoding. A UTF-16 string holds U+FFFD and stays UTF-16; Latin-1 writes "?" for it.
    expectEdited(appended, GetParam(), {0xFFFD, 0x63, 0xFFFD}, {0x61, 0x62, 0xFFFD, 0x63, 0xFFFD});
    expectEdited(replaced, GetParam(), {0xFFFD, 0x63, 0xFFFD}, {0x61, 0xFFFD, 0x63, 0xFFFD});
    expectEdited(byCodePoint, GetParam(), {0xFFFD}, {0x61, 0xFFFD});
}

TEST_P(StringEditsTest, EditsOfSlicesAndNullStringsOwnTheirBytes) {
    String text = test::makeString(GetParam(), cps(U"xabcx"));
    // Characters 1 to 3 of "xabcx", so an 'x' and not a zero follows the slice. The edit must
    // therefore go by the slice's length, and its result has to end in a terminator.
    String slice = text->substring(1, 4);
    ASSERT_FALSE(slice->isNullTerminated());
    String prepended = slice->prepend("-");
    test::expectTerminatedText(prepended, cps(U"-abc"), test::encodingIdOf(GetParam()));
    EXPECT_NE(text->getData(), prepended->getData());

    String null = test::nullStringOf(GetParam());
    ASSERT_TRUE(null->isNull());
    // Even an edit that adds nothing turns a null string into a new, empty and terminated one in
    // the same encoding.
    String appended = null->append(L"");
    test::expectTerminatedText(appended, {}, test::encodingIdOf(GetParam()));
    EXPECT_NE(null.get(), appended.get());
    test::expectTerminatedText(String(null->replaceAt(0, -1, "z")), cps(U"z"), test::encodingIdOf(GetParam()));
}

TEST_P(StringEditsTest, RangesOutsideTheStringRaiseInvalidArgument) {
    String text = test::makeString(GetParam(), cps(U"abc"));
    // Index 3 would be the end of "abc" and valid; 4 is the first one beyond it.
    EXPECT_THROW(text->replaceAt(4, 0, "x"), CInvalidArgError);
    // -1 is the one negative count with a meaning, so -2 is refused.
    EXPECT_THROW(text->replaceAt(0, -2, "x"), CInvalidArgError);
    // Index 1 is within the string, but the pair 1 and 99 does not describe a place in it. The
    // position overloads have to check both parts.
    EXPECT_THROW(text->replaceAt(Position(1, 99), 0, L"x"), CInvalidArgError);
    EXPECT_THROW(text->replaceAt(Position(-2, 0), 0, L"x"), CInvalidArgError);
    EXPECT_EQ(cps(U"abc"), test::codePointsOf(text));
}

struct ReplaceCase {
    std::u32string source;
    std::u32string what;
    std::u32string with;
    bool ignoreCase;
    // Empty when the very same string comes back.
    std::u32string expected;
    // When set, the result must be the source object itself and expected is not looked at.
    bool same;
};

// Matches are taken from the left and do not overlap: in "aaa" the first "aa" becomes "b", the
// search goes on behind it, and the single 'a' left over stays, giving "ba".
const ReplaceCase kReplaceCases[] = {
    {U"xyz", U"a", U"b", false, U"", true},
    {U"", U"a", U"b", false, U"", true},
    {U"abcab", U"ab", U"", false, U"c", false},
    {U"aaa", U"aa", U"b", false, U"ba", false},
    // The inserted text is not searched again.
    {U"%FILE%", U"%FILE%", U"x%FILE%", false, U"x%FILE%", false},
    {U"a%file%", U"%FILE%", U"x", false, U"", true},
    {U"aAb", U"A", U"-", true, U"--b", false},
    {U"aAb", U"A", U"-", false, U"a-b", false},
    // An empty text to replace is found nowhere: the same string, and the walk ends.
    {U"abc", U"", U"x", false, U"", true},
    {U"a\U0001F600b\U0001F600", U"\U0001F600", U"\u00E9", false, U"a\u00E9b\u00E9", false},
    {U"h\u00E9llo", U"\u00E9", U"\u4E2D\U00010400", false, U"h\u4E2D\U00010400llo", false},
    {U"\u00C9t\u00E9", U"\u00E9", U"e", true, U"ete", false},
};

TEST_P(StringEditsTest, ReplaceAllWithEveryKindOfText) {
    for (const ReplaceCase& c : kReplaceCases) {
        const CodePoints source = cps(c.source);
        const CodePoints what = cps(c.what);
        const CodePoints with = cps(c.with);
        if (!applies(source))
            continue;
        String text = test::makeString(GetParam(), source);
        for (const Operand& operand : test::allOperands()) {
            // Both texts must fit the operand kind, since the replace-all overloads take what and
            // with in the same form.
            if (!operand.holds(what) || !operand.holds(with))
                continue;
            SCOPED_TRACE(::testing::Message() << "replace " << c.what.size() << " by " << c.with.size() << " in "
                                              << c.source.size() << " with " << operand.name());
            OperandText whatText(operand, what);
            OperandText withText(operand, with);
            String result = whatText.apply([&](auto w) {
                // Starts as a null value of the same type as w. The branches are resolved at
                // compile time because the assignments for the other types would not compile.
                auto by = decltype(w)();
                if constexpr (std::is_same<decltype(w), const char*>::value)
                    by = withText.latin1();
                else if constexpr (std::is_same<decltype(w), const wchar_t*>::value)
                    by = withText.wide();
                else
                    by = withText.string();
                return c.ignoreCase ? text->replaceAllIgnoreCase(w, by) : text->replaceAll(w, by);
            });
            // With no match the object itself comes back, not an equal copy, hence the pointer
            // comparison.
            if (c.same)
                EXPECT_EQ(text.get(), result.get());
            else
                expectEdited(result, GetParam(), with, cps(c.expected));
        }
    }
}

TEST_P(StringEditsTest, ReplaceAllOfOneCodePoint) {
    const CodePoints banana = cps(U"banana");
    String text = test::makeString(GetParam(), banana);
    // Three of the six letters are replaced one for one, so the length stays 6 even where U+00E9
    // takes two bytes.
    String accented = text->replaceAll(0x61u, 0xE9u);
    expectEdited(accented, GetParam(), {0xE9}, cps(U"b\u00E9n\u00E9n\u00E9"));
    EXPECT_EQ(6, accented->getLength());
    // "banana" has no 'x', so the source object is returned.
    EXPECT_EQ(text.get(), String(text->replaceAll(0x78u, 0x79u)).get());
    // 0x4E is 'N' and matches the two small n's only because case is ignored.
    expectEdited(String(text->replaceAllIgnoreCase(0x4Eu, 0x1F600u)), GetParam(), {0x1F600},
                 cps(U"ba\U0001F600a\U0001F600a"));
    // A value above U+10FFFF goes in as U+FFFD where the target cannot hold it.
    const CodePoints beyond = GetParam() == StringClass::UTF32 ? CodePoints{0x110000} : CodePoints{0xFFFD};
    // Starts with the replacement for the leading 'b'; the rest of "banana" is then appended from
    // its second letter.
    CodePoints expected = beyond;
    expected.insert(expected.end(), banana.begin() + 1, banana.end());
    expectEdited(String(text->replaceAll(0x62u, 0x110000u)), GetParam(), beyond, expected);
}

TEST_P(StringEditsTest, ReplaceAllAnyOfTextLists) {
    String text = test::makeString(GetParam(), cps(U"aAb"));
    // Ended by a null pointer, so the list finds its own count, which is 2 by the time it is
    // checked below.
    const wchar_t* wide[] = {L"ab", L"a", nullptr};
    IString::TextList<const wchar_t*> wideList(wide);
    // Case-sensitively "ab" does not match anywhere in "aAb", so "a" takes the first letter.
    // Ignoring case, "a" takes it again and "ab" then matches "Ab", giving two dashes.
    expectEdited(String(text->replaceAllAnyOf(wideList, L"-")), GetParam(), cps(U"-"), cps(U"-Ab"));
    EXPECT_EQ(2, wideList.count);
    expectEdited(String(text->replaceAllAnyOfIgnoreCase(wideList, L"-")), GetParam(), cps(U"-"), cps(U"--"));
    // No null pointer ends this array, so the count has to be passed.
    const char* latin1[] = {"b", "x"};
    IString::TextList<const char*> latin1List(latin1, 2);
    expectEdited(String(text->replaceAllAnyOf(latin1List, "\xE9")), GetParam(), {0xE9}, cps(U"aA\u00E9"));
    // "AA" matches "aA" only when case is ignored. The list, the replacement and the edited string
    // are in different encodings, so the search has to compare characters, not bytes.
    String aa = test::makeString(StringClass::UTF32, cps(U"AA"));
    String empty = test::makeString(StringClass::WChar, {});
    String with = test::makeString(StringClass::UTF8, cps(U"\u4E2D"));
    IString* strings[] = {empty.get(), aa.get(), nullptr};
    IString::TextList<IString*> stringList(strings);
    // Empty items match nothing.
    EXPECT_EQ(text.get(), String(text->replaceAllAnyOf(stringList, with.get())).get());
    expectEdited(String(text->replaceAllAnyOfIgnoreCase(stringList, with.get())), GetParam(), cps(U"\u4E2D"),
                 cps(U"\u4E2Db"));
    // A list holding nothing but an empty text finds nothing, and the walk ends with the source
    // object.
    IString* onlyEmpty[] = {empty.get()};
    IString::TextList<IString*> onlyEmptyList(onlyEmpty, 1);
    EXPECT_EQ(text.get(), String(text->replaceAllAnyOf(onlyEmptyList, with.get())).get());
}

TEST_P(StringEditsTest, ReplaceAllAnyOfCharacterSets) {
    String text = test::makeString(GetParam(), cps(U"abcAB"));
    IString::CharSet<char> ab("ab");
    // A set matches single characters, so 'a' and 'b' are replaced separately and give two dashes
    // rather than one.
    expectEdited(String(text->replaceAllAnyOf(ab, 0x2Du)), GetParam(), cps(U"-"), cps(U"--cAB"));
    EXPECT_EQ(2, ab.count);
    expectEdited(String(text->replaceAllAnyOfIgnoreCase(ab, 0x2Du)), GetParam(), cps(U"-"), cps(U"--c--"));
    String marks = test::makeString(StringClass::UTF16Bytes, cps(U"<>"));
    const wchar_t c[] = {L'c', 0};
    IString::CharSet<wchar_t> cSet(c);
    expectEdited(String(text->replaceAllAnyOf(cSet, marks.get())), GetParam(), cps(U"<>"), cps(U"ab<>AB"));
    // Has no terminator; the count of 2 bounds the set. Both cases are listed, so the
    // case-sensitive call replaces 'b' and 'B'.
    const unsigned int utf32[] = {0x42, 0x62};
    IString::CharSet<unsigned int> bSet(utf32, 2);
    expectEdited(String(text->replaceAllAnyOf(bSet, 0x10400u)), GetParam(), {0x10400}, cps(U"a\U00010400cA\U00010400"));
    // An explicit count of zero is respected although the array has items: nothing matches and the
    // same object returns.
    IString::CharSet<unsigned int> none(utf32, 0);
    EXPECT_EQ(text.get(), String(text->replaceAllAnyOf(none, marks.get())).get());
    IString::CharSet<char> xyz("xyz");
    EXPECT_EQ(text.get(), String(text->replaceAllAnyOfIgnoreCase(xyz, 0x63u)).get());
}

TEST_P(StringEditsTest, ReplaceAllOnTheNullStringReturnsIt) {
    // Nothing can be found in a null string, so replaceAll gives it back as it is, unlike append
    // and replaceAt, which make a new string.
    String null = test::nullStringOf(GetParam());
    EXPECT_EQ(null.get(), String(null->replaceAll("a", "b")).get());
    EXPECT_EQ(null.get(), String(null->replaceAll(0x61u, 0x62u)).get());
}

// Runs each TEST_P above once per string class; without this line none of their bodies would run.
INSTANTIATE_TEST_SUITE_P(AllClasses, StringEditsTest, ::testing::ValuesIn(test::kAllClasses), test::classParamName);

// Result sizes are computed in 64 bits: a size that 32 bits would wrap (to a short buffer, or below
// zero) is refused as too large before anything is allocated, so these run in a few megabytes.
TEST(StringEdits, ResultsLargerThanAStringHoldsAreRefused) {
    struct Case {
        StringClass stringClass;
        // Characters put in for each 'a'. The narrow argument is one byte per character, whatever
        // the width in the edited string.
        int withLength;
        // Bytes of the whole result with its terminator: 1,000,000 times withLength times the unit
        // size, plus one unit. For UTF-16 that is 1,000,000 * 1074 * 2 + 2, just above the largest
        // 32-bit int, while 1073 would still fit.
        uint64_t requested;
    };
    // 1,000,000 characters each replaced by withLength characters of one byte (two in UTF-16).
    const Case cases[] = {
        {StringClass::UTF8, 4295, 4295000000ull + 1},  // wraps to about 32 KB
        {StringClass::UTF8, 2200, 2200000000ull + 1},  // wraps below zero
        {StringClass::WChar, 1074, 2148000000ull + 2},
        {StringClass::UTF32, 537, 2148000000ull + 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "with " << c.withLength);
        String text = test::makeString(c.stringClass, CodePoints(1000000, 0x61));
        const std::string with(c.withLength, 'b');
        try {
            String result = text->replaceAll("a", with.c_str());
            // Reached only when no exception came, which means that the size was accepted.
            ADD_FAILURE() << "a result of " << c.requested << " bytes was made";
        } catch (const COutOfmemoryException& e) {
            // The exact 64-bit size must be reported; a value wrapped to 32 bits would differ from
            // it.
            EXPECT_EQ(c.requested, e.getRequestedSize());
        }
        IString::CharSet<char> a("a");
        String withString = String::fromLatin1(with.c_str());
        // The character set overload sums up its result size on the same terms and has to refuse
        // it as well.
        EXPECT_THROW(text->replaceAllAnyOf(a, withString.get()), COutOfmemoryException);
    }
}

// The code page's own characters stay what they were when a character it cannot hold sends the
// edit to UTF-8.
TEST(StringEdits, CodePageStringFallsBackToUTF8WithItsOwnCharacters) {
    CodePoints source;
    // Which of these characters exist depends on the code page in force, so the source keeps just
    // those it holds.
    for (unsigned int cp : {0x41u, 0xE9u, 0x20ACu, 0xFCu})
        if (test::codePageHolds(cp))
            source.push_back(cp);
    // Where the code page holds U+4E2D the append has no reason to leave it, and there is no
    // fallback to test.
    if (test::codePageHolds(0x4E2D))
        GTEST_SKIP() << "the code page in force holds U+4E2D";
    String text = test::makeString(StringClass::CodePage, source);
    // Makes sure that the source went in without loss before the edit is judged.
    ASSERT_EQ(source, test::codePointsOf(text));
    CodePoints expected = source;
    expected.push_back(0x4E2D);
    test::expectTerminatedText(String(text->append(L"\u4E2D")), expected, ICharEncoding::ID_UTF8);
}

}  // namespace
}  // namespace kavu
