/*
 * Checks stripMarkupPairs against a regular expression that states the same rule, on fixed
 * examples and on random short texts. The fixed examples also go through the regex, so a wrong
 * expectation is told apart from an error of the stripper. The very long texts are compared with
 * directly built results instead, because the recursing regex engine cannot take them.
 */
#include "subtitle/srt/MarkupStripper.h"

#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <string>

namespace subtitle {
namespace srt {
namespace {

// What the stripping means: match the whole text against the pattern and keep its three groups, while
// it matches. Only safe on short texts (the engine recurses once per character).
std::wstring stripWithRegex(std::wstring w) {
    // The first group is greedy, so a pass removes the rightmost pair that fits. In the nested
    // example the opening part matches the closing b and the closing part the closing i, which
    // leaves both opening tags and the X.
    static const std::wregex pattern(L"(.*)<.*>(.*)<\\/.*>(.*)", std::regex_constants::ECMAScript);
    std::wsmatch m;
    while (std::regex_match(w, m, pattern))
        w = m[1].str() + m[2].str() + m[3].str();
    return w;
}

TEST(MarkupStripper, Examples) {
    struct Case {
        const wchar_t* text;
        const wchar_t* stripped;
    } cases[] = {
        {L"<i>Hello</i>", L"Hello"},
        {L"<font color=red>Red</font> and <b>bold</b>", L"Red and bold"},
        {L"<i>first\\nsecond</i>", L"first\\nsecond"},
        {L"<i><b>X</b></i>", L"<i><b>X"},
        {L"a < b and c > d </e> f", L"a  d  f"},
        {L"<b>A > B</b>", L" B"},
        {L"<i>X</i> a > b", L"X b"},
        {L"<a>X</b>Y</c>", L"<a>XY"},
        {L"Hello <br>", L"Hello <br>"},
        {L"", L""},
        {L"</>", L"</>"},
        {L"<></>", L""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(stripMarkupPairs(c.text), c.stripped) << c.text;
        EXPECT_EQ(stripWithRegex(c.text), c.stripped) << "the example itself: " << c.text;
    }
}

TEST(MarkupStripper, AgreesWithThePatternOnRandomShortTexts) {
    std::mt19937 rng(20261227);
    // Eight characters, in step with the % 8 below, which therefore never picks the terminator.
    const wchar_t alphabet[] = L"<>/ab \\n";
    for (int round = 0; round < 20000; ++round) {
        std::wstring w(rng() % 14, L' ');
        for (wchar_t& c : w)
            c = alphabet[rng() % 8];
        ASSERT_EQ(stripMarkupPairs(w), stripWithRegex(w)) << w;
    }
}

TEST(MarkupStripper, LongLinesWithManyPairs) {
    std::wstring w;
    for (int i = 0; i < 100000; ++i)
        w += L"<i>ab</i>";  // 900,000 characters, 100,000 passes
    std::wstring expected;
    for (int i = 0; i < 100000; ++i)
        expected += L"ab";
    EXPECT_EQ(stripMarkupPairs(w), expected);

    std::wstring noTags(1 << 20, L'x');
    EXPECT_EQ(stripMarkupPairs(noTags), noTags);

    // Only the last bracket before the '>' goes with the pair, so one of the 2^20 is lost.
    std::wstring brackets(1 << 20, L'<');
    brackets += L"></>";
    EXPECT_EQ(stripMarkupPairs(brackets), std::wstring((1 << 20) - 1, L'<'));
}

}  // namespace
}  // namespace srt
}  // namespace subtitle
