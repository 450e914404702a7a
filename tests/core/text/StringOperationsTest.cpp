// The String handle's own operations: concatenation, placeholder replacement, substrings, trimming,
// case mapping and comparison, and the encodings their results are built in.
#include <gtest/gtest.h>

#include "core/text/String.h"
#include "tests/core/text/StringTestSupport.h"
#include "tests/support/StringText.h"

namespace kavu {
namespace {

using kavu::test::narrow;

using test::CodePoints;

TEST(StringOperations, ConcatenationInEveryForm) {
    const String abc("abc");
    EXPECT_EQ("abcdef", narrow(abc + String(L"def")));
    EXPECT_EQ("abcdef", narrow(abc.append("def")));
    EXPECT_EQ("abcdef", narrow(abc + L"def"));
    EXPECT_EQ("xyabc", narrow(abc.prepend("xy")));
    EXPECT_EQ("xyabc", narrow(abc.prepend(L"xy")));
    EXPECT_EQ("xyabc", narrow("xy" + abc));
    EXPECT_EQ("xyabc", narrow(L"xy" + abc));
    // The empty string that += starts from takes a narrow, a wide and a String operand in turn, so
    // each append builds on the result of the one before.
    String built;
    built += "a";
    built += L"b";
    built += String("c");
    EXPECT_EQ("abc", narrow(built));
    // The calls above return new strings, so their shared left operand must still hold its first
    // text.
    EXPECT_EQ("abc", narrow(abc));
}

TEST(StringOperations, NarrowOperandsAreLatin1WhateverTheCodePage) {
    // Byte 0x80 tells the two readings apart: Latin-1 gives U+0080, while a code page such as
    // Windows-1252 gives U+20AC.
    const String result = String(L"x") + "\x80\xE9\xFF";
    EXPECT_EQ((CodePoints{0x78, 0x80, 0xE9, 0xFF}), test::codePointsOf(result));
    EXPECT_EQ((CodePoints{0xC0, 0x79}), test::codePointsOf("\xC0" + String(L"y")));
}

TEST(StringOperations, ResultsKeepTheLeftEncodingWhileTheCharactersFit) {
    const String codePage("name");
    const String fits = codePage + L"s";
    EXPECT_TRUE(fits->hasEncoding(ICharEncoding::ID_CODEPAGE));

    // The code page must lack U+4E2D for this case to work, since the move to UTF-8 happens only
    // when a character doesn't fit.
    const wchar_t chinese[] = {0x4E2D, 0};
    const String widened = codePage + chinese;
    EXPECT_TRUE(widened->hasEncoding(ICharEncoding::ID_UTF8));
    EXPECT_EQ((CodePoints{0x6E, 0x61, 0x6D, 0x65, 0x4E2D}), test::codePointsOf(widened));

    // The right operand's encoding decides for a text put in front.
    EXPECT_TRUE(("a" + String(L"b"))->hasEncoding(ICharEncoding::ID_UTF16));
}

TEST(StringOperations, PlaceholdersAreReplacedOnceEach) {
    const String message("The file '%FILE%' or '%FILE%' (%file%) was not found.");
    // The replacement contains the placeholder itself, so scanning inserted text again would
    // expand it a second time. The lower-case %file% stays because matching is case-sensitive.
    const String filled = message.replace(String("%FILE%"), String(L"C:\\a %FILE%.txt"));
    EXPECT_EQ("The file 'C:\\a %FILE%.txt' or 'C:\\a %FILE%.txt' (%file%) was not found.", narrow(filled));
    // With no match the same string object comes back, which is why pointers are compared here and
    // not text.
    EXPECT_EQ(message.get(), message.replace(String("%URI%"), String("x")).get());
    EXPECT_EQ(message.get(), message.replace("%MSG%", "x").get());
    EXPECT_EQ("a-b", narrow(String("a%X%b").replace(L"%X%", L"-")));
    EXPECT_EQ("a-b", narrow(String("a%X%b").replace("%X%", "-")));
}

TEST(StringOperations, SlicesTrimsAndCase) {
    const String text(L"  Hello World  ");
    EXPECT_EQ("Hello World", narrow(text.trim(' ')));
    EXPECT_EQ("Hello", narrow(text.trim(' ').substring(0, 5)));
    EXPECT_EQ("World  ", narrow(text.substring(8)));
    // The set is a zero-terminated list of code points. From the right, the two blanks go first,
    // then the d, and trimming stops at the l.
    const unsigned int blanksAndD[] = {' ', 'd', 0};
    EXPECT_EQ("Hello Worl", narrow(text.trimAnyOf(blanksAndD)));
    const unsigned int astral[] = {0x1F600, 0};
    // Only the outer faces go. The three characters left are a, the face and b, so length and
    // index count a surrogate pair as one.
    const String face = String(L"\U0001F600a\U0001F600b\U0001F600").trimAnyOf(astral);
    ASSERT_EQ(3, face->getLength());
    EXPECT_EQ(0x1F600u, face->charAt(1));
    const String hello = text.trim(' ');
    // An end position of none() means up to the end of the string; character 6 is the W.
    EXPECT_EQ("World", narrow(hello.substring(hello->getPosition(6), IString::Position::none())));
    EXPECT_EQ("  hello world  ", narrow(text.toLowerCase()));
    const String lower("abc");
    EXPECT_EQ(lower.get(), lower.toLowerCase().get());

    // The slice stops inside the text, so the character after it is more text and not a NUL.
    const String slice = text.substring(2, 7);
    EXPECT_FALSE(slice->isNullTerminated());
    const String terminated = slice.toNullTerminated();
    EXPECT_TRUE(terminated->isNullTerminated());
    // A string that already ends in a NUL is returned as the same object.
    EXPECT_EQ(terminated.get(), terminated.toNullTerminated().get());
}

TEST(StringOperations, InequalityIsByCodePointAcrossEncodings) {
    EXPECT_FALSE(String(L"caf\xE9") != String::fromLatin1("caf\xE9"));
    EXPECT_FALSE(String(L"abc") != String("abc"));
    EXPECT_TRUE(String(L"abc") != String("abd"));
    // A prefix differs from the longer string whichever side it stands on.
    EXPECT_TRUE(String("abc") != String("ab"));
    EXPECT_TRUE(String("ab") != String("abc"));
    EXPECT_TRUE(String(L"abc") == String::fromUTF8("abc"));
    // Null and empty hold the same (no) characters.
    EXPECT_FALSE(String(null) != String(""));
}

}  // namespace
}  // namespace kavu
