/*
 * Checks how text held as UTF-32 code points becomes a String or percent escapes, and how one
 * escaped byte is read back from such a text.
 */
#include "data/uri/UriText.h"
#include "tests/support/StringText.h"

#include <gtest/gtest.h>

#include <string>

namespace kavu {
namespace uritext {
namespace {

TEST(UriTextTest, StringOfWritesSurrogatePairsAndReplacesWhatUtf16CannotHold) {
    EXPECT_EQ(std::wstring(L"a\u00E9\uFFFF"), wideTextOf(stringOf(Text(U"a\u00E9\uFFFF"))));
    EXPECT_EQ(std::wstring(L"\xD800\xDC00\xDBFF\xDFFF"), wideTextOf(stringOf(Text{0x10000, 0x10FFFF})));
    // 0x110000 is one past the last code point, so it comes out as the replacement character
    // U+FFFD and not as a surrogate pair.
    EXPECT_EQ(std::wstring(L"x\xFFFD"), wideTextOf(stringOf(Text{U'x', 0x110000})));
    EXPECT_TRUE(stringOf(OptText())->isNull());
    EXPECT_EQ(Text{0x1F600}, textOf(stringOf(Text{0x1F600})));
}

TEST(UriTextTest, EscapesUseUpperCaseDigitsOfTheUtf8Bytes) {
    Text out;
    appendEscapedCodePoint(out, U' ');
    appendEscapedCodePoint(out, 0xE9);
    appendEscapedCodePoint(out, 0x1F600);
    appendEscapedCodePoint(out, 0x110000);  // no code point: the bytes of U+FFFD
    EXPECT_EQ(Text(U"%20%C3%A9%F0%9F%98%80%EF%BF%BD"), out);
}

TEST(UriTextTest, EscapedByteNeedsAPercentAndTwoDigitsOfEitherCase) {
    const struct {
        const char32_t* text;
        size_t at;
        // -1 means that no escape starts at the index. "%41" at 3 asks about the very end of the
        // text, so an index equal to the length has to be answered, not read.
        int byte;
    } cases[] = {
        {U"%41", 0, 0x41},
        {U"%fF", 0, 0xFF},
        {U"a%0a", 1, 0x0A},
        {U"%4", 0, -1},
        {U"%", 0, -1},
        {U"%4G", 0, -1},
        {U"%G4", 0, -1},
        {U"x41", 0, -1},
        {U"%41", 1, -1},
        {U"%41", 3, -1},
        // A code point whose low bits read as a digit is no digit.
        {U"%\U00010041\U00010046", 0, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.byte, escapedByte(Text(c.text), c.at)) << "at " << c.at;
}

}  // namespace
}  // namespace uritext
}  // namespace kavu
