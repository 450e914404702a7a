// Substrings as slices that share their source's bytes, and case mapping, over every string class.
#include <gtest/gtest.h>

#include "core/errors/CInvalidArgError.h"
#include "core/text/CString.h"
#include "core/text/CStringSlice.h"
#include "tests/core/text/StringOperandSupport.h"
#include "tests/core/text/StringTestSupport.h"

namespace kavu {
namespace {

using test::CodePoints;
using test::cps;
using test::StringClass;
using Position = IString::Position;

// Each parameterized test builds a source with test::makeString in the string class given by
// GetParam(), runs substring, a trim or a case mapping on it, and compares code points, encoding,
// object identity and often the data pointer. The tables are shared by all classes, so their loops
// skip a source that applies() turns down for the current class. expectTrimmed and expectMapped
// hold the result rules the tests have in common. The plain tests at the end use fixed strings,
// where exact byte counts or a terminated literal matter.
class StringSlicesTest : public test::PerClassTest {};

struct SubstringCase {
    std::u32string source;
    int from;
    int to;
    std::u32string expected;
};

const SubstringCase kSubstringCases[] = {
    {U"abc", 0, -1, U"abc"},
    {U"abc", 1, 1, U""},
    {U"abc", 0, 2, U"ab"},
    {U"a\u20AC\U0001F600z", 1, 3, U"\u20AC\U0001F600"},
    {U"a\u20AC\U0001F600z", 2, -1, U"\U0001F600z"},
    {U"\u00E9\u00E8", 1, 2, U"\u00E8"},
    {U"", 0, -1, U""},
    // -1 as the start is the end too.
    {U"abc", -1, -1, U""},
};

TEST_P(StringSlicesTest, SubstringIsASliceOfTheSourceBytes) {
    for (const SubstringCase& c : kSubstringCases) {
        const CodePoints source = cps(c.source);
        if (!applies(source))
            continue;
        SCOPED_TRACE(::testing::Message() << "from " << c.from << " to " << c.to << " of " << c.source.size());
        String text = test::makeString(GetParam(), source);
        String slice = text->substring(c.from, c.to);
        // The type is checked because equal text alone would also pass for a copy.
        EXPECT_NE(nullptr, dynamic_cast<CStringSlice*>(slice.get()));
        EXPECT_EQ(cps(c.expected), test::codePointsOf(slice));
        EXPECT_EQ(static_cast<int>(c.expected.size()), slice->getLength());
        EXPECT_EQ(text->getEncodingId(), slice->getEncodingId());
        // This holds even for a slice that reaches the end of its source, as 0 to -1 does, so a
        // slice's data must not be read up to a zero.
        EXPECT_FALSE(slice->isNullTerminated());
        // A start of -1 is turned into the length here because the pointer check needs a real byte
        // offset. For "abc" that is character 3, and the empty slice must still point there.
        const Position from = c.from == -1 ? text->getPosition(text->getLength()) : text->getPosition(c.from);
        EXPECT_EQ(static_cast<const unsigned char*>(text->getData()) + from.byteOffset, slice->getData());

        // An index of -1 goes through getPosition unresolved, so the Position form must read it as
        // the end just as the index form does.
        String byPosition = text->substring(text->getPosition(c.from), text->getPosition(c.to));
        EXPECT_EQ(slice->getData(), byPosition->getData());
        EXPECT_EQ(slice->getByteLength(), byPosition->getByteLength());

        // A slice is not terminated, so this has to give another object with the same text and
        // encoding.
        String terminated = slice->toNullTerminated();
        test::expectTerminatedText(terminated, cps(c.expected), text->getEncodingId());
        EXPECT_NE(slice.get(), terminated.get());
    }
}

TEST_P(StringSlicesTest, SliceOfASliceOutlivesItsParents) {
    String text = test::makeString(GetParam(), cps(U"xyabcz"));
    String inner;
    {
        String outer = text->substring(1, -1);
        // outer is "yabcz", so 1 to 4 counts from its start and gives "abc", characters 2 to 5 of
        // text.
        inner = outer->substring(1, 4);
        // text is released here and outer at the closing brace. From then on inner alone must keep
        // the shared bytes alive.
        text = String();
    }
    EXPECT_EQ(cps(U"abc"), test::codePointsOf(inner));
    String copy = inner->toNullTerminated();
    EXPECT_TRUE(copy->isNullTerminated());
    EXPECT_EQ(cps(U"abc"), test::codePointsOf(copy));
}

TEST_P(StringSlicesTest, PositionsOutsideTheStringRaiseInvalidArgument) {
    String text = test::makeString(GetParam(), cps(U"abc"));
    // The four calls fail for different reasons: the start lies after the end, the end passes the
    // length of 3, the start is negative but not -1, and a Position has a number outside the text.
    EXPECT_THROW(text->substring(2, 1), CInvalidArgError);
    EXPECT_THROW(text->substring(0, 4), CInvalidArgError);
    EXPECT_THROW(text->substring(-2, 1), CInvalidArgError);
    // Only the 99 is out of range, so one valid number in a Position does not make it acceptable.
    EXPECT_THROW(text->substring(Position(0, 0), Position(1, 99)), CInvalidArgError);
}

TEST_P(StringSlicesTest, SubstringOfTheNullStringIsAnEmptySlice) {
    String null = test::nullStringOf(GetParam());
    String slice = null->substring(0, -1);
    EXPECT_TRUE(slice->isEmpty());
    // Slicing turns null into empty: the result has no characters but no longer counts as null.
    EXPECT_FALSE(slice->isNull());
}

// One source and code point with the results of trimming both ends, the start only and the end
// only. "XaX" trimmed of "x" ignoring case gives "a", "aX" and "Xa".
struct TrimCase {
    std::u32string source;
    unsigned int codePoint;
    bool ignoreCase;
    std::u32string both;
    std::u32string start;
    std::u32string end;
};

const TrimCase kTrimCases[] = {
    {U"  a b  ", 0x20, false, U"a b", U"a b  ", U"  a b"},
    {U"abc", 0x20, false, U"abc", U"abc", U"abc"},
    {U"   ", 0x20, false, U"", U"", U""},
    {U"", 0x20, false, U"", U"", U""},
    {U"XaX", 0x78, true, U"a", U"aX", U"Xa"},
    {U"XaX", 0x78, false, U"XaX", U"XaX", U"XaX"},
    {U"\U0001F600a\U0001F600\U0001F600", 0x1F600, false, U"a", U"a\U0001F600\U0001F600", U"\U0001F600a"},
    {U"\u00C9\u00E9t\u00E9", 0xE9, true, U"t", U"t\u00E9", U"\u00C9\u00E9t"},
};

// A trimmed string is a slice of the source; when nothing remains it is an empty Latin-1 string.
void expectTrimmed(IString* source, IString* result, const std::u32string& expected) {
    EXPECT_EQ(cps(expected), test::codePointsOf(result));
    EXPECT_FALSE(result->isNull());
    // The source's encoding is not kept in this case: three spaces in UTF-16 trim to a Latin-1
    // string of zero bytes. The slice checks below therefore do not apply.
    if (expected.empty()) {
        EXPECT_EQ(ICharEncoding::ID_LATIN1, result->getEncodingId());
        EXPECT_EQ(0, result->getByteLength());
        EXPECT_FALSE(result->isNullTerminated());
        return;
    }
    // This also covers a trim that removes nothing: "abc" trimmed of spaces is still a new slice,
    // not the source.
    EXPECT_NE(source, result);
    EXPECT_NE(nullptr, dynamic_cast<CStringSlice*>(result));
    EXPECT_EQ(source->getEncodingId(), result->getEncodingId());
}

TEST_P(StringSlicesTest, TrimByOneCodePoint) {
    for (const TrimCase& c : kTrimCases) {
        const CodePoints source = cps(c.source);
        if (!applies(source))
            continue;
        SCOPED_TRACE(::testing::Message() << "trim U+" << std::hex << c.codePoint << " from " << std::dec
                                          << c.source.size() << " characters");
        String text = test::makeString(GetParam(), source);
        const unsigned int cp = c.codePoint;
        // The temporary String holds the result until expectTrimmed, which takes plain pointers,
        // has returned.
        expectTrimmed(text, String(c.ignoreCase ? text->trimIgnoreCase(cp) : text->trim(cp)), c.both);
        expectTrimmed(text, String(c.ignoreCase ? text->trimStartIgnoreCase(cp) : text->trimStart(cp)), c.start);
        expectTrimmed(text, String(c.ignoreCase ? text->trimEndIgnoreCase(cp) : text->trimEnd(cp)), c.end);
    }
}

TEST_P(StringSlicesTest, TrimByCharacterSetsOfEveryKind) {
    String text = test::makeString(GetParam(), cps(U"\t a \t"));
    IString::CharSet<char> latin1(" \t");
    expectTrimmed(text, String(text->trimAnyOf(latin1)), U"a");
    // The set was made without a count, and the trim has stored the count in it: 2, for the space
    // and the tab. The next two calls use the same set with that count.
    EXPECT_EQ(2, latin1.count);
    expectTrimmed(text, String(text->trimStartAnyOf(latin1)), U"a \t");
    expectTrimmed(text, String(text->trimEndAnyOf(latin1)), U"\t a");
    // This set also contains the letter, so nothing remains and every class must give the empty
    // Latin-1 string.
    const wchar_t wide[] = {L'\t', L' ', L'a', 0};
    IString::CharSet<wchar_t> wideSet(wide);
    expectTrimmed(text, String(text->trimAnyOf(wideSet)), U"");
    // The array has no closing zero, so each set built on it must be given its count.
    const unsigned int utf32[] = {0x09};
    IString::CharSet<unsigned int> tabs(utf32, 1);
    expectTrimmed(text, String(text->trimAnyOf(tabs)), U" a ");
    expectTrimmed(text, String(text->trimStartAnyOf(tabs)), U" a \t");
    expectTrimmed(text, String(text->trimEndAnyOf(tabs)), U"\t a ");

    // Trimming stops at the first character outside the set. Ignoring case, "Xx" goes from the
    // start, while the later "X" stays because "a" and "b" shield it on both sides.
    String mixed = test::makeString(GetParam(), cps(U"XxaXb"));
    IString::CharSet<char> x("x");
    expectTrimmed(mixed, String(mixed->trimAnyOf(x)), U"XxaXb");
    expectTrimmed(mixed, String(mixed->trimAnyOfIgnoreCase(x)), U"aXb");
    expectTrimmed(mixed, String(mixed->trimStartAnyOfIgnoreCase(x)), U"aXb");
    IString::CharSet<wchar_t> b(L"B");
    expectTrimmed(mixed, String(mixed->trimEndAnyOfIgnoreCase(b)), U"XxaX");
    // A count of 0 makes an empty set although the array holds a tab, so nothing is trimmed.
    IString::CharSet<unsigned int> none(utf32, 0);
    expectTrimmed(mixed, String(mixed->trimAnyOfIgnoreCase(none)), U"XxaXb");
}

TEST_P(StringSlicesTest, TrimOfTheNullStringIsAnEmptyLatin1String) {
    String null = test::nullStringOf(GetParam());
    expectTrimmed(null, String(null->trim(0x20)), U"");
    IString::CharSet<char> blank(" ");
    expectTrimmed(null, String(null->trimEndAnyOf(blank)), U"");
}

struct CaseMappingCase {
    bool upper;
    std::u32string source;
    std::u32string expected;
};

// Mapping is one code point to one code point: U+00DF stays as it is in upper case instead of
// becoming "SS", and U+0130 becomes a plain "i". U+01C5 changes in both directions.
const CaseMappingCase kCaseMappingCases[] = {
    {false, U"abc", U"abc"},
    {false, U"aBc", U"abc"},
    {true, U"aBc", U"ABC"},
    {false, U"", U""},
    {true, U"\u00DF", U"\u00DF"},
    {false, U"\u00C0\u00C9x", U"\u00E0\u00E9x"},
    {true, U"\u00FF", U"\u0178"},
    {true, U"\u00B5", U"\u039C"},
    {false, U"\u0130", U"i"},
    {true, U"\u0131", U"I"},
    {true, U"\u01C5", U"\u01C4"},
    {false, U"\u01C5", U"\u01C6"},
    {false, U"\U00010400\u20AC", U"\U00010428\u20AC"},
    {true, U"\U00010428a", U"\U00010400A"},
};

// A code-page string whose mapped characters the code page cannot hold becomes UTF-8; Latin-1
// writes "?" for them.
void expectMapped(IString* result, StringClass c, const CodePoints& expected) {
    // keptBy gives the text as the class can hold it, so a difference means characters would be
    // lost. Upper-casing U+00FF gives U+0178, which the Latin-1 class expects as "?" through the
    // else branch.
    if (c == StringClass::CodePage && test::keptBy(c, expected) != expected)
        test::expectTerminatedText(result, expected, ICharEncoding::ID_UTF8);
    else
        test::expectTerminatedText(result, test::keptBy(c, expected), test::encodingIdOf(c));
}

TEST_P(StringSlicesTest, CaseMappingMapsEveryCodePointAndReturnsTheSameStringWhenNothingChanges) {
    for (const CaseMappingCase& c : kCaseMappingCases) {
        const CodePoints source = cps(c.source);
        // Only the source is tested here. An expected text that the class cannot hold is still run
        // and left to expectMapped.
        if (!applies(source))
            continue;
        SCOPED_TRACE(::testing::Message()
                     << (c.upper ? "upper" : "lower") << " of U+" << std::hex << (source.empty() ? 0 : source[0]));
        String text = test::makeString(GetParam(), source);
        String mapped = c.upper ? text->toUpperCase() : text->toLowerCase();
        // An unchanged text must come back as the same object, unlike substring and trim, which
        // make a new one.
        if (c.source == c.expected) {
            EXPECT_EQ(text.get(), mapped.get());
            continue;
        }
        EXPECT_NE(text.get(), mapped.get());
        expectMapped(mapped, GetParam(), cps(c.expected));
    }
}

TEST_P(StringSlicesTest, CaseMappingOfTheNullStringIsTheNullString) {
    String null = test::nullStringOf(GetParam());
    // Case mapping keeps null as null by returning the same object, whereas substring and trim
    // turn it into an empty string.
    EXPECT_EQ(null.get(), String(null->toLowerCase()).get());
    EXPECT_EQ(null.get(), String(null->toUpperCase()).get());
}

// Without this instantiation none of the TEST_P bodies above would run.
INSTANTIATE_TEST_SUITE_P(AllClasses, StringSlicesTest, ::testing::ValuesIn(test::kAllClasses), test::classParamName);

// U+0130 takes two bytes in UTF-8 but its lower case "i" takes one, so 2 + 1 + 2 bytes become 1 +
// 1 + 2. The result's byte length cannot be taken from the source.
TEST(StringSlices, CaseMappingInUTF8ChangesBytesButNotCharacters) {
    String text = test::makeString(StringClass::UTF8, cps(U"\u0130x\u00E9"));
    ASSERT_EQ(3, text->getLength());
    ASSERT_EQ(5, text->getByteLength());
    String lower = text->toLowerCase();
    EXPECT_EQ(3, lower->getLength());
    EXPECT_EQ(4, lower->getByteLength());
    EXPECT_EQ(cps(U"ix\u00E9"), test::codePointsOf(lower));
}

// A slice of a sliced string, toNullTerminated on a terminated reference string, and a slice of the
// whole string: every substring is a new slice, never the source itself.
TEST(StringSlices, WholeStringSliceIsNewButTerminatedReferenceIsKept) {
    String literal(L"abc");
    ASSERT_TRUE(literal->isNullTerminated());
    // The literal already ends with a zero, so no copy is needed and the same object comes back.
    EXPECT_EQ(literal.get(), String(literal->toNullTerminated()).get());
    String whole = literal->substring(0, -1);
    EXPECT_NE(literal.get(), whole.get());
    EXPECT_EQ(literal->getData(), whole->getData());
}

}  // namespace
}  // namespace kavu
