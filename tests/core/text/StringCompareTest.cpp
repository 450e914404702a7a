// Comparison, hashing and collation of strings: every case runs on the string in each class that can
// hold it, against the other text in every argument kind, through both the index and the Position
// form.
#include <windows.h>

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <typeinfo>

#include "core/errors/CException.h"
#include "core/errors/CInvalidArgError.h"
#include "core/object/CObject.h"
#include "core/object/New.h"
#include "core/text/IString.h"
#include "core/text/String.h"
#include "tests/core/text/StringMatchSupport.h"

namespace kavu {
namespace {

using test::cps;
using test::forEachForm;
using test::forEachNull;
using test::forEachOperand;
using Position = IString::Position;

// A comparison of text from index at with other. Both at and count are in code points; a count of
// -1 compares everything, and another count cuts both sides to that length first. Expected values
// are exactly -1, 0 or 1, not just a sign.
struct CompareCase {
    std::u32string text;
    std::u32string other;
    int at;
    int count;
    int expected;
    int expectedIgnoreCase;
};

// With count 3, "ab" against "abcd" is really "ab" against "abc" and gives -1. With count 2, "abc"
// and "abd" are equal because the difference lies behind the limit.
const CompareCase kCompareCases[] = {
    {U"abc", U"ab", 0, -1, 1, 1},
    {U"ab", U"abc", 0, -1, -1, -1},
    {U"", U"", 0, -1, 0, 0},
    {U"abc", U"abc", 0, -1, 0, 0},
    {U"abc", U"xyz", 0, 0, 0, 0},
    {U"abc", U"abd", 0, 2, 0, 0},
    {U"ab", U"abcd", 0, 3, -1, -1},
    {U"abc", U"ab", 0, 3, 1, 1},
    {U"abcd", U"bc", 1, 2, 0, 0},
    {U"abc", U"bc", 1, -1, 0, 0},
    // From no position or from beyond the end nothing is left of this string.
    {U"abc", U"", -1, -1, 0, 0},
    {U"abc", U"a", -1, -1, -1, -1},
    {U"abc", U"", 5, -1, 0, 0},
    {U"abc", U"a", 5, -1, -1, -1},
    {U"", U"a", 0, -1, -1, -1},
    {U"a", U"", 0, -1, 1, 1},
    // Case folding maps both sides to lower case, so "B" orders after "a" only when folded.
    {U"B", U"a", 0, -1, -1, 1},
    {U"ab\u00E9", U"AB\u00C9", 0, -1, 1, 0},
    {U"\u00C4b", U"\u00E4B", 0, -1, -1, 0},
    // One code point folds to one: the sharp s never matches "SS".
    {U"Stra\u00DFe", U"STRASSE", 0, -1, 1, 1},
    {U"stra\u00DFe", U"STRA\u00DFE", 0, -1, 1, 0},
    // Code point order, not UTF-16 unit order: U+10000 is stored as 0xD800 0xDC00.
    {U"\uFFFF", U"\U00010000", 0, -1, -1, -1},
    {U"x\U0001F600y", U"x\U0001F600z", 0, -1, -1, -1},
    {U"\U0001F600b", U"b", 1, -1, 0, 0},
    {U"\U00010400", U"\U00010428", 0, -1, -1, 0},
};

// The storage class of the string and the type of the argument must not influence the result, so
// each row runs through all combinations the helpers supply. The message names the pair, since one
// row stands for many checks.
TEST(StringCompare, ByCodePointOverEveryClassAndOperandKind) {
    for (const CompareCase& c : kCompareCases) {
        forEachForm(cps(c.text), [&](const std::string& form, IString* s) {
            // Translates the index into a Position of this particular string, so it has to be made
            // anew for each form. The Position overloads must then give the same answers as the
            // index ones.
            const Position at = test::positionOf(s, c.at);
            // The parameter is auto because the operand's type changes from call to call, and each
            // type may select a different overload.
            forEachOperand(cps(c.other), [&](const std::string& kind, auto other) {
                const std::string where = form + " vs " + kind;
                EXPECT_EQ(c.expected, s->compare(other, c.at, c.count)) << where;
                EXPECT_EQ(c.expected, s->compare(other, at, c.count)) << where;
                EXPECT_EQ(c.expectedIgnoreCase, s->compareIgnoreCase(other, c.at, c.count)) << where;
                EXPECT_EQ(c.expectedIgnoreCase, s->compareIgnoreCase(other, at, c.count)) << where;
            });
        });
    }
}

// A narrow argument is read byte by byte as Latin-1, so 0xE4 means U+00E4. The last check shows
// that bytes above 0x7F also order by that value: 0x80 comes before 0x81.
TEST(StringCompare, Latin1OperandBytesAboveAsciiAreTheirOwnCodePoints) {
    String wide(L"\x00E4\x00FF\x0080");
    EXPECT_EQ(0, wide->compare("\xE4\xFF\x80"));
    EXPECT_TRUE(wide->equalsAt("\xE4\xFF\x80"));
    EXPECT_EQ(-1, wide->compare("\xE4\xFF\x81"));
}

// An equality test from index at. With count -1 the rest of text must equal the whole of other;
// otherwise only the first count characters of both are compared.
struct EqualsCase {
    std::u32string text;
    std::u32string other;
    int at;
    int count;
    bool expected;
    bool expectedIgnoreCase;
};

// "abcd" from 1 leaves "bcd", which differs from "bc" as a whole but matches it with count 2. A
// count beyond the shorter text does not make a match: "ab" and "abcd" agree for 2 characters but
// not for 3.
const EqualsCase kEqualsCases[] = {
    {U"abc", U"bc", 1, -1, true, true},
    {U"abcd", U"bc", 1, -1, false, false},
    {U"abc", U"bc", 1, 2, true, true},
    {U"abcd", U"bc", 1, 2, true, true},
    {U"ab", U"abcd", 0, 2, true, true},
    {U"ab", U"abcd", 0, 3, false, false},
    {U"ab", U"abc", 0, -1, false, false},
    {U"abc", U"abc", 0, -1, true, true},
    {U"abc", U"", 3, -1, true, true},
    {U"abc", U"", -1, -1, true, true},
    {U"abc", U"", 5, -1, true, true},
    {U"abc", U"c", 5, -1, false, false},
    {U"", U"", 0, -1, true, true},
    {U"ABC", U"abc", 0, -1, false, true},
    {U"x\U0001F600", U"\U0001F600", 1, -1, true, true},
    {U"\U0001F600\U0001F600", U"\U0001F600", 0, -1, false, false},
    {U"Stra\u00DFe", U"STRASSE", 0, -1, false, false},
};

TEST(StringCompare, EqualsAtMatchesTheRestOrTheFirstCountCharacters) {
    for (const EqualsCase& c : kEqualsCases) {
        forEachForm(cps(c.text), [&](const std::string& form, IString* s) {
            const Position at = test::positionOf(s, c.at);
            forEachOperand(cps(c.other), [&](const std::string& kind, auto other) {
                const std::string where = form + " vs " + kind;
                EXPECT_EQ(c.expected, s->equalsAt(other, c.at, c.count)) << where;
                EXPECT_EQ(c.expected, s->equalsAt(other, at, c.count)) << where;
                EXPECT_EQ(c.expectedIgnoreCase, s->equalsAtIgnoreCase(other, c.at, c.count)) << where;
                EXPECT_EQ(c.expectedIgnoreCase, s->equalsAtIgnoreCase(other, at, c.count)) << where;
            });
        });
    }
}

// A prefix test from index at, where -1 stands for no position. Unlike equalsAt(), text may go on
// behind the prefix.
struct StartsWithCase {
    std::u32string text;
    std::u32string prefix;
    int at;
    bool expected;
    bool expectedIgnoreCase;
};

// An empty prefix matches everywhere, even at the end and at -1, while a non-empty one does not
// match at -1. In "\U0001F600ab" the first character takes two UTF-16 units or four UTF-8 bytes,
// so the prefix has to be matched across different storage sizes.
const StartsWithCase kStartsWithCases[] = {
    {U"abc", U"ab", 0, true, true},
    {U"ab", U"abc", 0, false, false},
    {U"abc", U"bc", 1, true, true},
    {U"abc", U"b", 0, false, false},
    {U"abc", U"", 0, true, true},
    {U"abc", U"", 3, true, true},
    {U"abc", U"", -1, true, true},
    {U"", U"", 0, true, true},
    {U"", U"a", 0, false, false},
    {U"abc", U"c", -1, false, false},
    {U"ABc", U"ab", 0, false, true},
    {U"\U0001F600ab", U"\U0001F600a", 0, true, true},
    {U"\u00C4rger", U"\u00E4r", 0, false, true},
};

TEST(StringCompare, StartsWithAtAPosition) {
    for (const StartsWithCase& c : kStartsWithCases) {
        forEachForm(cps(c.text), [&](const std::string& form, IString* s) {
            const Position at = test::positionOf(s, c.at);
            forEachOperand(cps(c.prefix), [&](const std::string& kind, auto prefix) {
                const std::string where = form + " vs " + kind;
                EXPECT_EQ(c.expected, s->startsWith(prefix, c.at)) << where;
                EXPECT_EQ(c.expected, s->startsWith(prefix, at)) << where;
                EXPECT_EQ(c.expectedIgnoreCase, s->startsWithIgnoreCase(prefix, c.at)) << where;
                EXPECT_EQ(c.expectedIgnoreCase, s->startsWithIgnoreCase(prefix, at)) << where;
            });
        });
    }
}

// A suffix test; it has no index because the end of the text fixes the place.
struct EndsWithCase {
    std::u32string text;
    std::u32string suffix;
    bool expected;
    bool expectedIgnoreCase;
};

// Rows with a suffix longer than the text, such as "ab" and "abc", guard against stepping back
// beyond the beginning.
const EndsWithCase kEndsWithCases[] = {
    {U"movie.srt", U".srt", true, true},
    {U"movie.srt", U".SRT", false, true},
    {U"abc", U"bc", true, true},
    {U"abc", U"ab", false, false},
    {U"ab", U"abc", false, false},
    {U"abc", U"", true, true},
    {U"", U"", true, true},
    {U"", U"a", false, false},
    {U"a\U0001F600", U"\U0001F600", true, true},
    {U"\U0001F600", U"a\U0001F600", false, false},
    {U"x\u00C4", U"\u00E4", false, true},
};

TEST(StringCompare, EndsWith) {
    for (const EndsWithCase& c : kEndsWithCases) {
        forEachForm(cps(c.text), [&](const std::string& form, IString* s) {
            forEachOperand(cps(c.suffix), [&](const std::string& kind, auto suffix) {
                const std::string where = form + " vs " + kind;
                EXPECT_EQ(c.expected, s->endsWith(suffix)) << where;
                EXPECT_EQ(c.expectedIgnoreCase, s->endsWithIgnoreCase(suffix)) << where;
            });
        });
    }
}

// A null string behaves like an empty one on either side of a comparison, and its hash is 0 like
// that of the empty text.
TEST(StringCompare, NullStringsCompareAsEmptyStrings) {
    forEachNull([](const std::string& name, IString* s) {
        EXPECT_EQ(0, s->compare("")) << name;
        EXPECT_EQ(0, s->compare(L"")) << name;
        EXPECT_EQ(0, s->compare(String().get())) << name;
        EXPECT_EQ(-1, s->compare("a")) << name;
        EXPECT_TRUE(s->equalsAt(L"")) << name;
        EXPECT_TRUE(s->startsWith("")) << name;
        EXPECT_TRUE(s->endsWith(L"")) << name;
        EXPECT_FALSE(s->endsWith("a")) << name;
        EXPECT_EQ(0u, s->hashCode()) << name;
        // Here the null string is the argument instead of the receiver.
        EXPECT_EQ(0, String(L"")->compare(s)) << name;
        EXPECT_EQ(0, s->compareTo(String("").get())) << name;
    });
}

// Strings that compare equal have to hash equally whatever class stores them, or a lookup by hash
// would miss a key held in another class. The fixed numbers pin down the hash function itself; a
// text of one code point hashes to that code point.
TEST(StringHash, SameForEqualTextsInEveryClass) {
    struct HashCase {
        std::u32string text;
        unsigned int expected;
    };
    const HashCase cases[] = {
        {U"", 0u},
        {U"a", 97u},
        {U"ab", 882u},
        {U"abc", 6959u},
        // A code point, not its UTF-16 units or UTF-8 bytes, goes into the hash.
        {U"\U0001F600", 0x1F600u},
    };
    for (const HashCase& c : cases) {
        forEachForm(cps(c.text),
                    [&](const std::string& form, IString* s) { EXPECT_EQ(c.expected, s->hashCode()) << form; });
    }
    // No fixed number is given for this text: the UTF-32 form serves as reference for the others.
    const unsigned int strasse = test::makeString(test::StringClass::UTF32, cps(U"Stra\u00DFe"))->hashCode();
    forEachForm(cps(U"Stra\u00DFe"),
                [&](const std::string& form, IString* s) { EXPECT_EQ(strasse, s->hashCode()) << form; });
}

// A long text of large code points makes the running hash overflow, yet the result must stay below
// 0x80000000 and so fit a non-negative int.
TEST(StringHash, StaysBelowTheSignBit) {
    std::u32string text;
    // The values fall from 0x10FFFF to 0xE0888 at i = 199. They are all above 0xFFFF, so none is a
    // surrogate and both classes can store the text.
    for (int i = 0; i < 200; ++i)
        text.push_back(static_cast<char32_t>(0x10FFFF - i * 977));
    const unsigned int h = test::makeString(test::StringClass::UTF8, cps(text))->hashCode();
    EXPECT_LT(h, 0x80000000u);
    EXPECT_EQ(h, test::makeString(test::StringClass::WChar, cps(text))->hashCode());
}

// Collation depends on the process's locale: each test sets it, checks only signs, and puts the
// "C" locale back.
class StringCollation : public ::testing::Test {
protected:
    // setlocale() changes the whole process, so without this a later test would inherit the
    // locale. TearDown runs even when a fatal assertion ends the test early.
    void TearDown() override { std::setlocale(LC_ALL, "C"); }

    // Reduces a result to -1, 0 or 1, because the runtime's collation functions promise only its
    // sign: 5 becomes 1 - 0 = 1 and -3 becomes 0 - 1 = -1.
    static int sign(int value) { return (value > 0) - (value < 0); }
};

// In this locale 'B' (0x42) comes before 'a' (0x61), so capitals precede small letters.
TEST_F(StringCollation, CLocaleOrdersByCodePoint) {
    ASSERT_NE(nullptr, std::setlocale(LC_ALL, "C"));
    forEachForm(cps(U"a"), [&](const std::string& form, IString* s) {
        EXPECT_EQ(1, sign(s->compareCollated(L"B"))) << form;
        EXPECT_EQ(1, sign(s->compareCollated("B"))) << form;
        EXPECT_EQ(1, sign(s->compareCollated(String(L"B").get()))) << form;
        EXPECT_EQ(0, sign(s->compareCollated(L"a"))) << form;
        EXPECT_EQ(-1, sign(s->compareCollated(L"b"))) << form;
        // Folded to lower case first, "B" becomes "b" and orders after "a".
        EXPECT_EQ(-1, sign(s->compareCollatedIgnoreCase(L"B"))) << form;
        EXPECT_EQ(-1, sign(s->compareCollatedIgnoreCase("B"))) << form;
        EXPECT_EQ(-1, sign(s->compareCollatedIgnoreCase(String("B").get()))) << form;
        EXPECT_EQ(0, sign(s->compareCollatedIgnoreCase(L"A"))) << form;
    });
}

// The opposite of the "C" locale for the same pair: "a" now comes before "B" even without folding.
// The test needs this Windows locale name to be accepted and stops at the assertion otherwise.
TEST_F(StringCollation, LinguisticLocaleOrdersLettersAlphabetically) {
    ASSERT_NE(nullptr, std::setlocale(LC_ALL, "English_United States.1252"));
    forEachForm(cps(U"a"), [&](const std::string& form, IString* s) {
        EXPECT_EQ(-1, sign(s->compareCollated(L"B"))) << form;
        EXPECT_EQ(-1, sign(s->compareCollated("B"))) << form;
        EXPECT_EQ(-1, sign(s->compareCollated(String(L"B").get()))) << form;
        EXPECT_EQ(-1, sign(s->compareCollatedIgnoreCase(L"B"))) << form;
        EXPECT_EQ(0, sign(s->compareCollatedIgnoreCase(String(L"A").get()))) << form;
    });
    // The umlaut sorts with the letter a, between "a" and "c". By code point it would come after
    // "c", since 0xE4 is greater than 0x63.
    forEachForm(cps(U"\u00E4b"), [&](const std::string& form, IString* s) {
        EXPECT_EQ(-1, sign(s->compareCollated(L"c"))) << form;
        EXPECT_EQ(1, sign(s->compareCollated(L"a"))) << form;
    });
}

// Collation and compare() read narrow text differently, the first in the system code page, the
// second as Latin-1. The expected text is therefore obtained from the system at run time.
TEST_F(StringCollation, CodePageTextIsReadInTheCodePage) {
    ASSERT_NE(nullptr, std::setlocale(LC_ALL, "C"));
    // What the code page in force makes of these bytes; compare() reads the same bytes as Latin-1.
    const char bytes[] = "\xE4\x80\x9F";
    wchar_t wide[8] = {};
    // Requires one wide character per byte; under a code page that combines these bytes the test
    // stops here.
    ASSERT_EQ(3, MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, bytes, 3, wide, 8));
    String s = String::fromUTF16(wide, 3);
    EXPECT_EQ(0, s->compareCollated(bytes));
    EXPECT_EQ(0, s->compareCollatedIgnoreCase(bytes));
    // The two readings may coincide, so the expectation is computed. In code page 1252, 0x80 is
    // U+20AC and not U+0080, so compare() has to report a difference there.
    const bool latin1Reading = wide[0] == 0xE4 && wide[1] == 0x80 && wide[2] == 0x9F;
    EXPECT_EQ(latin1Reading, s->compare(bytes) == 0);
}

TEST_F(StringCollation, NullAndEmptyCollateEqualAndTextsStopAtNul) {
    ASSERT_NE(nullptr, std::setlocale(LC_ALL, "C"));
    forEachNull([](const std::string& name, IString* s) {
        EXPECT_EQ(0, s->compareCollated(L"")) << name;
        EXPECT_EQ(0, s->compareCollated("")) << name;
        EXPECT_EQ(0, s->compareCollated(String().get())) << name;
        // The operands are reversed: 0 must be greater than the result, so a null string sorts
        // before "a".
        EXPECT_GT(0, s->compareCollated(L"a")) << name;
        EXPECT_EQ(0, s->compareCollatedIgnoreCase(String(kavu::null).get())) << name;
    });
    // The runtime's collation ends at the first U+0000 of either text.
    const unsigned int withNul[] = {'a', 0, 'z'};
    // The explicit length of 3 keeps the zero inside the string. compare() sees all three code
    // points and finds a difference, while collation sees just "a".
    String s = String::fromUTF32(withNul, 3);
    EXPECT_EQ(0, s->compareCollated(L"a"));
    EXPECT_NE(0, s->compare(L"a"));
}

// A minimal object that is not a string, needed to compare a string with something of another
// type.
class CPlainObject : public CObject {};

// Strings of different classes compare by their text. Against other objects the order comes from
// the types, so that a mixed set of objects still has a definite order and no string equals a
// non-string.
TEST(StringCompareTo, StringsByCodePointOtherObjectsNeverEqual) {
    String utf8 = test::makeString(test::StringClass::UTF8, cps(U"ab\U0001F600"));
    String utf16 = test::makeString(test::StringClass::WChar, cps(U"ab\U0001F600"));
    String less = test::makeString(test::StringClass::Latin1, cps(U"ab"));
    EXPECT_EQ(0, utf8->compareTo(utf16.get()));
    EXPECT_EQ(1, utf8->compareTo(less.get()));
    EXPECT_EQ(-1, less->compareTo(utf16.get()));

    P<CPlainObject> plain = New<CPlainObject>();
    // The order given by type_info::before() is up to the implementation, so the expected sign is
    // computed instead of written down.
    const int expected = typeid(*utf8.get()).before(typeid(*plain.get())) ? -1 : 1;
    EXPECT_EQ(expected, utf8->compareTo(plain.get()));
    EXPECT_NE(0, less->compareTo(plain.get()));
}

// A null pointer is an error here, unlike a null string object, which compares as empty.
TEST(StringCompareTo, NullObjectIsAnInvalidArgument) {
    String s("abc");
    EXPECT_THROW(s->compareTo(nullptr), CInvalidArgError);
}

}  // namespace
}  // namespace kavu
