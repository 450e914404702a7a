// Tokens and counts over every string class, with delimiters and needles of every argument kind.
#include <gtest/gtest.h>

#include <vector>

#include "core/text/CString.h"
#include "core/text/CStringSlice.h"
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

// Runs the token and count tests for each string class. A case whose source the class cannot hold
// unchanged is skipped through applies(), since its expected tokens would not match the stored
// text.
class StringTokensTest : public test::PerClassTest {};

// One split, written in UTF-32 so that the case does not depend on the encoding under test. The
// tokens include the piece after the last delimiter, even when it is empty.
struct SplitCase {
    std::u32string source;
    std::u32string delimiter;
    bool ignoreCase;
    std::vector<std::u32string> tokens;
};

// A source with n delimiters gives n + 1 tokens: "a,b," ends in an empty token, and an empty
// source gives one empty token. Splitting "a::b:c" at "::" leaves the single colon inside the
// second token.
const SplitCase kSplitCases[] = {
    {U"a,b,", U",", false, {U"a", U"b", U""}},
    {U"", U",", false, {U""}},
    {U",a", U",", false, {U"", U"a"}},
    {U"abc", U"d", false, {U"abc"}},
    {U"a::b:c", U"::", false, {U"a", U"b:c"}},
    {U"aXb", U"x", true, {U"a", U"b"}},
    {U"aXb", U"x", false, {U"aXb"}},
    {U"\u00C9t\u00E9", U"\u00E9", true, {U"", U"t", U""}},
    {U"\U0001F600|\u00E9|\U0001F600", U"|", false, {U"\U0001F600", U"\u00E9", U"\U0001F600"}},
    {U"a\U0001F600b\U0001F600", U"\U0001F600", false, {U"a", U"b", U""}},
};

// Every token up to the null result; each is a slice of text's own bytes.
template <class Next>
std::vector<CodePoints> split(IString* text, Next next) {
    // next is called with a position that it moves on itself. For "a,b," it is called four times:
    // "a", "b", an empty token, then the null result that ends the loop.
    std::vector<CodePoints> tokens;
    Position pos;
    const unsigned char* begin = static_cast<const unsigned char*>(text->getData());
    // The limit turns a tokenizer that does not move forward into a test failure instead of an
    // endless loop. It is far above the token counts of the cases here.
    for (int guard = 0; guard < 100; ++guard) {
        String token(next(pos));
        // Null and empty differ: an empty token is a real piece between delimiters, while null
        // says the walk is over. By then pos must be none().
        if (token->isNull()) {
            EXPECT_EQ(Position::none(), pos);
            return tokens;
        }
        EXPECT_NE(nullptr, dynamic_cast<CStringSlice*>(token.get()));
        const unsigned char* data = static_cast<const unsigned char*>(token->getData());
        // Compares addresses, so a token that was copied out of the text would fail even with the
        // right characters.
        EXPECT_TRUE(data >= begin && data + token->getByteLength() <= begin + text->getByteLength());
        EXPECT_EQ(text->getEncodingId(), token->getEncodingId());
        tokens.push_back(test::codePointsOf(token));
    }
    ADD_FAILURE() << "no end of the tokens";
    return tokens;
}

std::vector<CodePoints> expectedTokens(const SplitCase& c) {
    std::vector<CodePoints> result;
    for (const std::u32string& t : c.tokens)
        result.push_back(cps(t));
    return result;
}

TEST_P(StringTokensTest, SplitsAtEveryKindOfDelimiter) {
    for (const SplitCase& c : kSplitCases) {
        const CodePoints source = cps(c.source);
        const CodePoints delimiter = cps(c.delimiter);
        // Latin-1, for example, would store "?" for U+1F600, and the tokens read back would differ
        // from the table.
        if (!applies(source))
            continue;
        String text = test::makeString(GetParam(), source);
        // Passes the same delimiter in the different argument kinds that forEachOperandText
        // supplies. apply hands the typed value to the generic lambda, so overload resolution
        // picks the matching nextToken.
        test::forEachOperandText(delimiter, [&](const Operand& operand, const OperandText& with) {
            SCOPED_TRACE(::testing::Message() << "tokens of " << c.source.size() << " characters at " << operand.name()
                                              << (c.ignoreCase ? ", ignoring case" : ""));
            const std::vector<CodePoints> tokens = split(text, [&](Position& pos) {
                return with.apply(
                    [&](auto d) { return c.ignoreCase ? text->nextTokenIgnoreCase(pos, d) : text->nextToken(pos, d); });
            });
            EXPECT_EQ(expectedTokens(c), tokens);
        });
        // The code point overload can express just one character, so longer delimiters are left
        // out here.
        if (delimiter.size() == 1) {
            SCOPED_TRACE("code point delimiter");
            const unsigned int d = delimiter[0];
            EXPECT_EQ(expectedTokens(c), split(text, [&](Position& pos) {
                          return c.ignoreCase ? text->nextTokenIgnoreCase(pos, d) : text->nextToken(pos, d);
                      }));
        }
    }
}

TEST_P(StringTokensTest, EndAndEmptyDelimiter) {
    String text = test::makeString(GetParam(), cps(U"ab"));
    // A position of none() means the walk has already ended. Both the text and the code point
    // overload then return null and leave pos as it is.
    Position pos = Position::none();
    EXPECT_TRUE(P<IString>(text->nextToken(pos, ",")).isNull());
    EXPECT_EQ(Position::none(), pos);
    EXPECT_TRUE(P<IString>(text->nextToken(pos, 0x2Cu)).isNull());
    EXPECT_EQ(Position::none(), pos);

    // An empty delimiter is found where the walk stands: an empty token, and pos stays.
    pos = text->getPosition(1);
    // Because pos does not move, repeating this call gives the same empty token again. A loop that
    // waits for null would not end with an empty delimiter.
    String token = text->nextToken(pos, L"");
    EXPECT_TRUE(token->isEmpty());
    EXPECT_FALSE(token->isNull());
    EXPECT_EQ(text->getPosition(1), pos);
}

// Expects a text of "x", "ab" in either case, and "y", with a list holding "ab" at index 0 and "a"
// at index 1. Both items match at character 1; the first in the list is taken, so the walk resumes
// at character 3. The list is passed by reference because its count is filled in by the calls.
template <class T>
void expectAnyOfTokens(IString* text, IString::TextList<T>& list, bool ignoreCase) {
    Position pos;
    // 7 is not a possible result for these lists, so the checks below show that the call really
    // wrote which.
    int which = 7;
    String first =
        ignoreCase ? text->nextTokenAnyOfIgnoreCase(pos, list, &which) : text->nextTokenAnyOf(pos, list, &which);
    EXPECT_EQ(cps(U"x"), test::codePointsOf(first));
    EXPECT_EQ(0, which);
    EXPECT_EQ(text->getPosition(3), pos);
    String second =
        ignoreCase ? text->nextTokenAnyOfIgnoreCase(pos, list, &which) : text->nextTokenAnyOf(pos, list, &which);
    EXPECT_EQ(cps(U"y"), test::codePointsOf(second));
    // The last piece ends at the end of the text and not at a delimiter, so which is -1 and pos
    // becomes none().
    EXPECT_EQ(-1, which);
    EXPECT_EQ(Position::none(), pos);
    // Set again because which is already -1, and the null result must be seen to write it as well.
    which = 7;
    // The case-sensitive call serves both modes here, since pos is none() and there is no text
    // left to compare. The index pointer may also be null.
    EXPECT_TRUE(P<IString>(text->nextTokenAnyOf(pos, list, &which)).isNull());
    EXPECT_EQ(-1, which);
    EXPECT_TRUE(P<IString>(text->nextTokenAnyOf(pos, list, nullptr)).isNull());
}

TEST_P(StringTokensTest, AnyOfTextListsTakeTheEarliestDelimiter) {
    for (bool ignoreCase : {false, true}) {
        SCOPED_TRACE(ignoreCase ? "ignoring case" : "matching case");
        String text = test::makeString(GetParam(), cps(ignoreCase ? U"xABy" : U"xaby"));
        // Ends in nullptr and is passed without a count, so the list is measured to 2 items on
        // use. The Latin-1 list further down has no end mark and must give its count.
        const wchar_t* wide[] = {L"ab", L"a", nullptr};
        IString::TextList<const wchar_t*> wideList(wide);
        expectAnyOfTokens(text, wideList, ignoreCase);
        EXPECT_EQ(2, wideList.count);
        const char* latin1[] = {"ab", "a"};
        IString::TextList<const char*> latin1List(latin1, 2);
        expectAnyOfTokens(text, latin1List, ignoreCase);
        // The list items use other encodings than most of the texts searched, so matching has to
        // compare characters and not bytes. These two variables keep the strings alive while the
        // array holds bare pointers to them.
        String ab = test::makeString(StringClass::UTF32, cps(U"ab"));
        String a = test::makeString(StringClass::UTF8, cps(U"a"));
        IString* strings[] = {ab.get(), a.get(), nullptr};
        IString::TextList<IString*> stringList(strings);
        expectAnyOfTokens(text, stringList, ignoreCase);
    }
}

// Splits at a set of characters and records the index of the delimiter that ended each token. The
// null result at the end is not recorded, so which gets exactly one entry per token.
template <class C>
std::vector<CodePoints> splitAtSet(IString* text, IString::CharSet<C>& set, std::vector<int>& which) {
    return split(text, [&](Position& pos) {
        int item = 7;
        P<IString> token = text->nextTokenAnyOf(pos, set, &item);
        if (!token.isNull())
            which.push_back(item);
        return token;
    });
}

TEST_P(StringTokensTest, AnyOfCharacterSetsOfEveryKind) {
    // A supplementary-plane delimiter where the class holds one, else a plain letter.
    const unsigned int special = applies({0x1F600}) ? 0x1F600 : 0x78;
    // The characters are "a", ",", "b", ";", special, "c". Splitting at "," and ";" leaves special
    // at the head of the last token, whose index is -1 because no delimiter ends it.
    const CodePoints source = {0x61, 0x2C, 0x62, 0x3B, special, 0x63};
    String text = test::makeString(GetParam(), source);
    const std::vector<CodePoints> expected = {cps(U"a"), cps(U"b"), {special, 0x63}};
    const std::vector<int> expectedWhich = {0, 1, -1};

    IString::CharSet<char> latin1(",;");
    std::vector<int> which;
    EXPECT_EQ(expected, splitAtSet(text, latin1, which));
    EXPECT_EQ(expectedWhich, which);
    EXPECT_EQ(2, latin1.count);

    const wchar_t wide[] = {L',', L';', 0};
    IString::CharSet<wchar_t> wideSet(wide);
    which.clear();
    EXPECT_EQ(expected, splitAtSet(text, wideSet, which));
    EXPECT_EQ(expectedWhich, which);

    // The set order differs from the text order. ";" at character 3 ends "a,b" with index 1;
    // special follows at once and gives an empty token with index 0; "c" is the rest. The array
    // has no terminator, so the count is passed.
    const unsigned int utf32[] = {special, 0x3B};
    IString::CharSet<unsigned int> utf32Set(utf32, 2);
    which.clear();
    EXPECT_EQ((std::vector<CodePoints>{cps(U"a,b"), {}, cps(U"c")}), splitAtSet(text, utf32Set, which));
    EXPECT_EQ((std::vector<int>{1, 0, -1}), which);

    // Ignoring case, "B" matches the "b" at character 2. The token is "a," and the walk resumes at
    // character 3.
    IString::CharSet<char> upper("B");
    Position pos;
    String token = text->nextTokenAnyOfIgnoreCase(pos, upper, nullptr);
    EXPECT_EQ(cps(U"a,"), test::codePointsOf(token));
    EXPECT_EQ(text->getPosition(3), pos);
}

// One needle with two results, so the same case checks both the matching and the case-ignoring
// count.
struct CountCase {
    std::u32string source;
    std::u32string needle;
    int count;
    int countIgnoringCase;
};

const CountCase kCountCases[] = {
    {U"aaaa", U"aa", 2, 2},
    {U"", U"a", 0, 0},
    // An empty needle occurs nowhere: counting it must end.
    {U"abc", U"", 0, 0},
    {U"", U"", 0, 0},
    {U"aAa", U"a", 2, 3},
    {U"\u00C9\u00E9E", U"\u00E9", 1, 2},
    {U"\U0001F600a\U0001F600", U"\U0001F600", 2, 2},
    {U"abAB", U"ab", 1, 2},
    {U"abc", U"abcd", 0, 0},
};

TEST_P(StringTokensTest, CountsNonOverlappingOccurrencesOfEveryKindOfText) {
    for (const CountCase& c : kCountCases) {
        const CodePoints source = cps(c.source);
        const CodePoints needle = cps(c.needle);
        if (!applies(source))
            continue;
        String text = test::makeString(GetParam(), source);
        // Counts with the needle in the different argument kinds, as the split test does for
        // delimiters. A needle of one character is then also passed as a code point, which is a
        // separate overload.
        test::forEachOperandText(needle, [&](const Operand& operand, const OperandText& what) {
            SCOPED_TRACE(::testing::Message() << "count in " << c.source.size() << " characters, needle of "
                                              << c.needle.size() << " as " << operand.name());
            EXPECT_EQ(c.count, what.apply([&](auto t) { return text->count(t); }));
            EXPECT_EQ(c.countIgnoringCase, what.apply([&](auto t) { return text->countIgnoreCase(t); }));
        });
        if (needle.size() == 1) {
            EXPECT_EQ(c.count, text->count(needle[0]));
            EXPECT_EQ(c.countIgnoringCase, text->countIgnoreCase(needle[0]));
        }
    }
}

TEST_P(StringTokensTest, CountsOverListsAndSets) {
    String text = test::makeString(GetParam(), cps(U"aaa"));
    // The first matching item wins, not the longest: with "a" listed before "aa", "aaa" gives 3
    // matches. With "aa" first, it takes two characters and "a" takes the last, which gives 2.
    const char* shortFirst[] = {"a", "aa", nullptr};
    IString::TextList<const char*> shortList(shortFirst);
    EXPECT_EQ(3, text->countAnyOf(shortList));
    EXPECT_EQ(2, shortList.count);
    const wchar_t* longFirst[] = {L"aa", L"a"};
    IString::TextList<const wchar_t*> longList(longFirst, 2);
    EXPECT_EQ(2, text->countAnyOf(longList));
    // Empty items match nothing, so the walk ends.
    String empty = test::makeString(GetParam(), {});
    String a = test::makeString(StringClass::UTF16Bytes, cps(U"A"));
    // The empty item stands first but does not hide the one after it: "A" matches nothing with
    // case and all three characters without. This differs from nextToken, where an empty delimiter
    // does match.
    IString* withEmpty[] = {empty.get(), a.get()};
    IString::TextList<IString*> emptyList(withEmpty, 2);
    EXPECT_EQ(0, text->countAnyOf(emptyList));
    EXPECT_EQ(3, text->countAnyOfIgnoreCase(emptyList));
    const wchar_t* onlyEmpty[] = {L"", nullptr};
    IString::TextList<const wchar_t*> onlyEmptyList(onlyEmpty);
    EXPECT_EQ(0, text->countAnyOf(onlyEmptyList));
    // An explicit count of 0 is taken as an empty list and not as a request to measure, although
    // the array has items.
    IString::TextList<const char*> none(shortFirst, 0);
    EXPECT_EQ(0, text->countAnyOf(none));

    // The set "ab" matches the first two characters with case and four without; "c" is in neither.
    String abcab = test::makeString(GetParam(), cps(U"abcAB"));
    IString::CharSet<char> ab("ab");
    EXPECT_EQ(2, abcab->countAnyOf(ab));
    EXPECT_EQ(4, abcab->countAnyOfIgnoreCase(ab));
    const wchar_t wide[] = {L'c', L'x'};
    IString::CharSet<wchar_t> wideSet(wide, 2);
    EXPECT_EQ(1, abcab->countAnyOf(wideSet));
    // 0x42 is "B" and matches the last character only. The zero ends the set and is not part of
    // its count.
    const unsigned int utf32[] = {0x42, 0};
    IString::CharSet<unsigned int> utf32Set(utf32);
    EXPECT_EQ(1, abcab->countAnyOf(utf32Set));
    EXPECT_EQ(1, utf32Set.count);
    IString::CharSet<char> emptySet("");
    EXPECT_EQ(0, abcab->countAnyOf(emptySet));
}

TEST_P(StringTokensTest, NullStringTokensAndCountsAsAnEmptyString) {
    String null = test::nullStringOf(GetParam());
    Position pos;
    // A null string gives one empty, non-null token first, as "" does in the split table, and that
    // token also ends the walk. Callers can therefore tell this result from the null that follows
    // the last token.
    String token = null->nextToken(pos, ",");
    EXPECT_TRUE(token->isEmpty());
    EXPECT_FALSE(token->isNull());
    EXPECT_EQ(Position::none(), pos);
    EXPECT_EQ(0, null->count("a"));
    EXPECT_EQ(0, null->count(0x61u));
}

INSTANTIATE_TEST_SUITE_P(AllClasses, StringTokensTest, ::testing::ValuesIn(test::kAllClasses), test::classParamName);

TEST(StringTokens, SupplementaryCharactersInSetsAndLists) {
    String text = test::makeString(StringClass::UTF8, cps(U"x\U0001F600y\U00010400z"));
    // The two units form one character of the set. They match U+1F600 once in a UTF-8 text, where
    // no surrogates are stored.
    const wchar_t pair[] = {0xD83D, 0xDE00, 0};
    IString::CharSet<wchar_t> wideSet(pair);
    EXPECT_EQ(1, text->countAnyOf(wideSet));
    // U+10428 is the lower-case form of the U+10400 in the text, so the counts 0 and 1 show that
    // ignoring case also works outside the 16-bit range.
    const unsigned int deseret[] = {0x10428, 0};
    IString::CharSet<unsigned int> lower(deseret);
    EXPECT_EQ(0, text->countAnyOf(lower));
    EXPECT_EQ(1, text->countAnyOfIgnoreCase(lower));
    // The item is three UTF-16 units but two characters. Positions count characters, so after "x"
    // and this delimiter the walk stands at 3.
    const wchar_t* list[] = {L"\U0001F600y", nullptr};
    IString::TextList<const wchar_t*> texts(list);
    Position pos;
    int which = -1;
    String token = text->nextTokenAnyOf(pos, texts, &which);
    EXPECT_EQ(cps(U"x"), test::codePointsOf(token));
    EXPECT_EQ(0, which);
    EXPECT_EQ(text->getPosition(3), pos);
}

}  // namespace
}  // namespace kavu
