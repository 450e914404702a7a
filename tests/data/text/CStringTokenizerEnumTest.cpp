/*
 * Checks how a tokenizer cuts a string at a one-character delimiter, with hasMoreTokens guarding
 * the call that fetches the next piece. A piece comes either as a String of its own or, through
 * nextTokenUnits, as a pointer and a count. Both helpers reduce their results to the same kind of
 * list, so one table of expected pieces serves both ways of reading.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/text/CStringTokenizerEnum.h"
#include "tests/support/StringText.h"

namespace kavu {
namespace {

// Every token, with "<null>" for a null one.
std::vector<std::wstring> tokensOf(const String& text, wchar_t delimiter) {
    CStringTokenizerEnum tokenizer(text, delimiter);
    std::vector<std::wstring> tokens;
    while (tokenizer.hasMoreTokens()) {
        const String token = tokenizer.nextToken();
        // An empty piece comes as the null string; marking it keeps it apart from a token that is
        // empty but not null.
        tokens.push_back(token->isNull() ? L"<null>" : wideTextOf(token));
    }
    return tokens;
}

// The same, read in place with nextTokenUnits; "<null>" where it gives no units.
std::vector<std::wstring> tokenUnitsOf(const String& text, wchar_t delimiter) {
    CStringTokenizerEnum tokenizer(text, delimiter);
    std::vector<std::wstring> tokens;
    while (tokenizer.hasMoreTokens()) {
        const wchar_t* units = nullptr;
        // -1 is no valid count, so a call that failed to set it would not pass for an empty piece.
        int count = -1;
        tokenizer.nextTokenUnits(units, count);
        tokens.push_back(count == 0 ? L"<null>" : std::wstring(units, static_cast<size_t>(count)));
    }
    return tokens;
}

TEST(CStringTokenizerEnumTest, PiecesBetweenDelimiters) {
    using Tokens = std::vector<std::wstring>;
    // A delimiter ends a piece rather than separating two, so nothing follows a final one: "a,"
    // gives one piece, "a,," gives a and a null, and ",," gives two nulls. Empty text gives none.
    const struct {
        const wchar_t* text;
        wchar_t delimiter;
        Tokens tokens;
    } cases[] = {
        {L"a,b", L',', {L"a", L"b"}},
        {L"a,,b", L',', {L"a", L"<null>", L"b"}},
        {L",a", L',', {L"<null>", L"a"}},
        {L"a,", L',', {L"a"}},
        {L"a,,", L',', {L"a", L"<null>"}},
        {L",", L',', {L"<null>"}},
        {L",,", L',', {L"<null>", L"<null>"}},
        {L"", L',', {}},
        {L"abc", L';', {L"abc"}},
        {L"/x/y/", L'/', {L"<null>", L"x", L"y"}},
        {L"one two  three", L' ', {L"one", L"two", L"<null>", L"three"}},
        {L"\u00e9\u20ac\U0001D11E;\u4e2d", L';', {L"\u00e9\u20ac\U0001D11E", L"\u4e2d"}},
        {L"x\u20acy", L'\u20ac', {L"x", L"y"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "'" << std::wstring(c.text) << "'");
        EXPECT_EQ(c.tokens, tokensOf(String(c.text), c.delimiter));
        // The source's encoding does not matter.
        EXPECT_EQ(c.tokens, tokensOf(String(c.text).toUTF8(), c.delimiter));
        EXPECT_EQ(c.tokens, tokenUnitsOf(String(c.text).toUTF8(), c.delimiter));
    }
}

TEST(CStringTokenizerEnumTest, TokensAreIndependentUTF16Strings) {
    wchar_t buffer[] = L"ab:cd";
    String first;
    String second;
    {
        CStringTokenizerEnum tokenizer(String::wrapUTF16(buffer, 5), L':');
        first = tokenizer.nextToken();
        second = tokenizer.nextToken();
        EXPECT_FALSE(tokenizer.hasMoreTokens());
        // At the end every further call gives the null string.
        EXPECT_TRUE(tokenizer.nextToken()->isNull());
        EXPECT_FALSE(tokenizer.hasMoreTokens());
    }
    // If a token still pointed into the buffer, these writes would turn the texts below into Xb
    // and Yd.
    buffer[0] = L'X';
    buffer[3] = L'Y';
    EXPECT_EQ(L"ab", wideTextOf(first));
    EXPECT_EQ(L"cd", wideTextOf(second));
    EXPECT_FALSE(first->isNull());
    EXPECT_TRUE(first->isNullTerminated());
}

TEST(CStringTokenizerEnumTest, ASliceIsCutAtItsOwnEndAndANulCharacterIsKept) {
    // A slice that is not NUL-terminated ends where the slice ends.
    EXPECT_EQ((std::vector<std::wstring>{L"b", L"c"}), tokensOf(String("a,b,c,d").substring(2, 5), L','));
    // The length of 5 is passed along, so the zero in the middle is an ordinary character and the
    // first token is three units long.
    const wchar_t withNul[] = {L'a', 0, L'b', L',', L'c'};
    EXPECT_EQ((std::vector<std::wstring>{std::wstring(L"a\0b", 3), L"c"}),
              tokensOf(String::fromUTF16(withNul, 5), L','));
}

TEST(CStringTokenizerEnumTest, ANullTextHasNoToken) {
    CStringTokenizerEnum tokenizer(null, L',');
    // A null text behaves like an empty one: a token loop would not start, and fetching anyway
    // gives the null string instead of raising.
    EXPECT_FALSE(tokenizer.hasMoreTokens());
    EXPECT_TRUE(tokenizer.nextToken()->isNull());
}

}  // namespace
}  // namespace kavu
