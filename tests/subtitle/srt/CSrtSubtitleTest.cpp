/*
 * Checks how a subtitle cleans its text and that it keeps its times unchanged. One helper passes
 * text through the class, and another computes the same cleaning with a regular expression as a
 * reference. A table of fixed cases holds both to the same results, and random short texts compare
 * them with each other. Long input goes through the class alone.
 */
#include "subtitle/srt/CSrtSubtitle.h"

#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <string>

#include "core/object/New.h"
#include "tests/support/StringText.h"

namespace subtitle {
namespace srt {
namespace {

// The length is passed explicitly because the random texts can contain NUL characters.
std::wstring cleaned(const std::wstring& text) {
    return kavu::wideTextOf(
        kavu::New<CSrtSubtitle>(0.0, 1.0, kavu::String::fromUTF16(text.data(), static_cast<int>(text.size())))
            ->getText());
}

// The cleaning as the pattern defines it, for short texts only (the engine recurses per character).
std::wstring cleanedWithRegex(const std::wstring& text) {
    static const std::wregex pattern(L"(.*)<.*>(.*)<\\/.*>(.*)", std::regex_constants::ECMAScript);
    std::wstring w;
    for (wchar_t c : text) {
        // "." does not match a line feed, so each becomes a backslash and an n, letting a tag pair
        // span lines.
        if (c == L'\n')
            w += L"\\n";
        else if (c != L'\r')
            w += c;
    }
    std::wsmatch m;
    // Each pass removes one pair, and at least five characters, so the loop ends. The first group
    // is greedy and takes the last possible pair: in "<i><b>X</b></i>" it takes "<i><b>X", and the
    // two closing tags are removed as a pair.
    while (std::regex_match(w, m, pattern))
        w = m[1].str() + m[2].str() + m[3].str();
    // A backslash and n already in the input also turn into a line feed here.
    return std::regex_replace(w, std::wregex(L"\\\\n"), L"\n");
}

TEST(CSrtSubtitle, StripsMarkupPairsAsTheRulesSay) {
    struct Case {
        const wchar_t* text;
        const wchar_t* expected;
    } cases[] = {
        {L"<i>Hello</i>", L"Hello"},
        {L"<font color=red>Red</font> and <b>bold</b>", L"Red and bold"},
        {L"<i>first line\nsecond line</i>", L"first line\nsecond line"},
        {L"<i>first line\r\nsecond line</i>\r\n", L"first line\nsecond line\n"},
        {L"<i><b>X</b></i>", L"<i><b>X"},
        {L"a < b and c > d </e> f", L"a  d  f"},
        {L"<b>A > B</b>", L" B"},
        {L"<i>X</i> a > b", L"X b"},
        {L"<a>X</b>Y</c>", L"<a>XY"},
        {L"Hello <br>", L"Hello <br>"},
        {L"a\\nb", L"a\nb"},
        {L"one\r\ntwo\r\n", L"one\ntwo\n"},
        {L"\\\\n", L"\\\n"},
        // "." stops at the separators LS and PS, so no pass can match a text that holds one.
        {L"<i>a\u2028b</i>", L"<i>a\u2028b</i>"},
        {L"<i>a</i>\u2029", L"<i>a</i>\u2029"},
        {L"", L""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cleaned(c.text), c.expected) << c.text;
        EXPECT_EQ(cleanedWithRegex(c.text), c.expected) << "the pattern itself: " << c.text;
    }
}

TEST(CSrtSubtitle, AgreesWithThePatternOnRandomShortTexts) {
    std::mt19937 rng(4104);
    // The final 0 is a NUL character to draw from, not a terminator, and it counts in the size.
    const wchar_t alphabet[] = {L'<', L'>', L'/', L'a', L' ', L'\\', L'n', L'\r', L'\n', L'\u2028', 0};
    const unsigned size = sizeof(alphabet) / sizeof(alphabet[0]);
    for (int round = 0; round < 5000; ++round) {
        std::wstring text(rng() % 13, L' ');
        for (wchar_t& c : text)
            c = alphabet[rng() % size];
        ASSERT_EQ(cleaned(text), cleanedWithRegex(text)) << round;
    }
}

TEST(CSrtSubtitle, NullAndEmptyTextsGiveAnEmptyText) {
    for (const kavu::String& text : {kavu::String(kavu::null), kavu::String("")}) {
        // Null input must come out as an empty string that is not null.
        const kavu::String result = kavu::New<CSrtSubtitle>(0.0, 0.0, text)->getText();
        EXPECT_FALSE(result->isNull());
        EXPECT_TRUE(result->isEmpty());
    }
}

TEST(CSrtSubtitle, KeepsTheTimesExactly) {
    const kavu::P<CSrtSubtitle> unread = kavu::New<CSrtSubtitle>(-1.0, -1.0, kavu::String("x"));
    EXPECT_EQ(unread->getStart(), -1.0);
    EXPECT_EQ(unread->getEnd(), -1.0);
    // An end before the start is neither swapped nor rejected.
    const kavu::P<ISubtitle> reversed = kavu::New<CSrtSubtitle>(36000.0, 1.005, kavu::String("x"));
    EXPECT_EQ(reversed->getStart(), 36000.0);
    EXPECT_EQ(reversed->getEnd(), 1.005);
}

TEST(CSrtSubtitle, CleansAMegabyteOfText) {
    std::wstring text;
    // In "<b>x > y</b>" the opening match runs to the last ">" before the closing tag, so " y"
    // remains.
    for (int i = 0; i < 50000; ++i)
        text += L"<i>word</i>\r\n<b>x > y</b> ";
    std::wstring expected;
    for (int i = 0; i < 50000; ++i)
        expected += L"word\n y ";
    EXPECT_EQ(cleaned(text), expected);
}

}  // namespace
}  // namespace srt
}  // namespace subtitle
