// Conversions between the string classes and the factories that make strings from buffers.
#include <gtest/gtest.h>

#include <cstring>
#include <cwchar>
#include <string>

#include "core/text/CString.h"
#include "core/text/StringImpl.h"
#include "core/text/TextBuffer.h"
#include "tests/core/text/StringTestSupport.h"

namespace kavu {
namespace {

using test::CodePoints;
using test::StringClass;

// One sample text. The name only labels failure messages; codePoints is the full text, before a
// string class has dropped or replaced what it cannot hold.
struct TextCase {
    const char* name;
    CodePoints codePoints;
};

// Appends the pattern once per pass, so seven code points taken 150 times give 1050. With times at
// zero or below the loop does not run and the result is empty.
CodePoints repeated(const CodePoints& pattern, int times) {
    CodePoints result;
    for (int i = 0; i < times; ++i)
        result.insert(result.end(), pattern.begin(), pattern.end());
    return result;
}

const TextCase kTexts[] = {
    {"ascii", {0x48, 0x69, 0x21}},
    {"latin1", {0xC4, 0xE9, 0xFF, 0x80}},
    {"bmp", {0x20AC, 0x4E2D, 0x0905, 0xFFFD}},
    {"supplementary", {0x1F600, 0x10400, 0x41}},
    {"mixed", {0x61, 0xE9, 0x20AC, 0x1F600, 0x7A}},
    // Conversions decode in runs of a few hundred characters: this takes several, with characters
    // of every width on either side of their ends.
    {"longer than a run", repeated({0x61, 0xE9, 0x20AC, 0x1F600, 0x7A, 0x10400, 0x4E2D}, 150)},
};

// The text in class target, through the conversion a caller uses for it.
String convertTo(StringClass target, const String& source) {
    // A class added to StringClass needs a case here: one that falls through to the end yields a
    // default String, which the round trip would then compare with real text.
    switch (target) {
    case StringClass::WChar: return String::toUTF16(source);
    case StringClass::UTF8: return String::toUTF8(source);
    case StringClass::CodePage: return String::toCodePage(source);
    case StringClass::Latin1: return String::toLatin1(source);
    case StringClass::UTF32:
        // UTF-32 has no conversion function of its own: the conversion constructor makes it.
        if (source->hasEncoding(ICharEncoding::ID_UTF32))
            return source;
        // Reached only for a source in another encoding. The early return above mirrors the other
        // conversions, which hand back the same object when the encoding already fits, and the
        // round trip checks that identity.
        return String(New<CString>(source.get(), stringImpl::utf32Encoding()));
    case StringClass::UTF16Bytes: break;
    }
    // UTF16Bytes lands here because there is no conversion that targets it. Callers keep it out of
    // their target lists and use toUTF16 where they need that class again.
    return String();
}

// Every class that convertTo can produce. UTF16Bytes is absent, so it appears in the round trip as
// a source only.
const StringClass kTargets[] = {StringClass::WChar, StringClass::UTF8, StringClass::UTF32, StringClass::CodePage,
                                StringClass::Latin1};

TEST(StringConversion, RoundTripsBetweenEveryPairOfClasses) {
    for (const TextCase& text : kTexts) {
        for (StringClass from : test::kAllClasses) {
            const String source = test::makeString(from, text.codePoints);
            // The class may already lose characters when the source is made. Later expectations
            // start from held, not from the sample, so that this first loss is not blamed on the
            // conversion.
            const CodePoints held = test::keptBy(from, text.codePoints);
            ASSERT_EQ(held, test::codePointsOf(source)) << text.name << " in " << test::nameOf(from);
            for (StringClass to : kTargets) {
                SCOPED_TRACE(std::string(text.name) + ": " + test::nameOf(from) + " -> " + test::nameOf(to));
                const String converted = convertTo(to, source);
                // Losses add up: the target filters what the source class had kept. U+1F600
                // reaches Latin-1 as "?" from a UTF-8 source.
                const CodePoints expected = test::keptBy(to, held);
                EXPECT_TRUE(converted->hasEncoding(test::encodingIdOf(to)));
                EXPECT_TRUE(converted->isNullTerminated());
                EXPECT_FALSE(converted->isNull());
                EXPECT_EQ(expected, test::codePointsOf(converted));
                // The length counts characters, not storage units, so it is compared with the
                // number of code points. U+1F600 counts once even where it takes two UTF-16 units
                // or four UTF-8 bytes.
                EXPECT_EQ(static_cast<int>(expected.size()), converted->getLength());
                // Encoding ids are compared, not classes: WChar and UTF16Bytes share the UTF-16
                // id, so a UTF16Bytes source also comes back from toUTF16 as the same object.
                if (test::encodingIdOf(to) == test::encodingIdOf(from)) {
                    // Already there and terminated: the very same object.
                    EXPECT_EQ(source.get(), converted.get());
                }
                // convertTo has no way to UTF16Bytes, so toUTF16 stands in for it; both hold
                // UTF-16 text and the code points can be compared alike.
                const String back =
                    from == StringClass::UTF16Bytes ? String::toUTF16(converted) : convertTo(from, converted);
                // Going back cannot restore what the target lost, so the filter runs on expected.
                // A "?" written by Latin-1 stays a "?" in every class.
                EXPECT_EQ(test::keptBy(from, expected), test::codePointsOf(back));
            }
        }
    }
}

// The UTF-8 literal is split because a hex escape swallows all hex digits after it: "\xFFA" would
// be a single escape. Decoded without checks, C1 81 would give 0x41 and F4 90 80 80 would give
// 0x110000, so a lax decoder would show up as extra characters.
TEST(StringConversion, InvalidInputIsSkippedOrLeftOut) {
    // Invalid UTF-8 (a stray lead, an overlong form, a value above U+10FFFF) and a lone surrogate.
    EXPECT_EQ((CodePoints{0x41, 0x42, 0x43}), test::codePointsOf(String::toUTF16(String::fromUTF8("\xFF"
                                                                                                  "A\xC1\x81"
                                                                                                  "B\xF4\x90\x80\x80"
                                                                                                  "C"))));
    // 0xD800 is a high surrogate followed by an ordinary character, and 0xDC00 a low surrogate
    // with no high one before it. Neither forms a pair, which leaves 0x43 alone.
    const wchar_t lone[] = {0xD800, 0x43, 0xDC00, 0};
    EXPECT_EQ((CodePoints{0x43}), test::codePointsOf(String::toUTF8(String::fromUTF16(lone))));

    // UTF-32 holds every value; each target leaves out (or replaces) what it cannot hold.
    const unsigned int values[] = {0x110000, 0xD800, 0x44, 0};
    const String utf32 = String::fromUTF32(values);
    // The count stops at the zero, and the two values that are not valid characters still count as
    // one each.
    EXPECT_EQ(3, utf32->getLength());
    EXPECT_EQ((CodePoints{0x44}), test::codePointsOf(String::toUTF16(utf32)));
    // UTF-8 keeps the surrogate value 0xD800 but has no form for 0x110000, while UTF-16 above
    // loses both. Latin-1 below writes 0x3F for each of them, and the code page leaves them out.
    EXPECT_EQ((CodePoints{0xD800, 0x44}), test::codePointsOf(String::toUTF8(utf32)));
    EXPECT_EQ((CodePoints{0x3F, 0x3F, 0x44}), test::codePointsOf(String::toLatin1(utf32)));
    EXPECT_EQ((CodePoints{0x44}), test::codePointsOf(String::toCodePage(utf32)));
}

TEST(StringConversion, SameEncodingIsSharedOrTerminated) {
    const wchar_t text[] = L"abc";
    // This constructor references the array without copying it, as the data pointer check shows,
    // so text has to outlive the string.
    const String referenced(text);
    EXPECT_EQ(referenced.get(), String::toUTF16(referenced).get());
    EXPECT_EQ(static_cast<const void*>(text), referenced->getData());

    // The wrapped range is "ab" and the next unit is 'c', not zero. The string is therefore
    // unterminated, and toUTF16 has to build a new one although the encoding already fits.
    const String wrapped = String::wrapUTF16(text, 2);
    EXPECT_FALSE(wrapped->isNullTerminated());
    EXPECT_EQ(static_cast<const void*>(text), wrapped->getData());
    const String terminated = String::toUTF16(wrapped);
    EXPECT_NE(wrapped.get(), terminated.get());
    EXPECT_TRUE(terminated->isNullTerminated());
    EXPECT_STREQ(L"ab", terminated.wideChars());

    // Little-endian units 0x0041 and 0x0042, then a zero unit that ends the text, hence a length
    // of 2.
    const unsigned char bytes[] = {0x41, 0, 0x42, 0, 0, 0};
    const String utf16Bytes = String::fromUTF16Bytes(bytes);
    EXPECT_EQ(2, utf16Bytes->getLength());
    EXPECT_EQ(utf16Bytes.get(), String::toUTF16(utf16Bytes).get());

    const String codePage("plain");
    EXPECT_EQ(codePage.get(), String::toCodePage(codePage).get());
    EXPECT_STREQ("plain", String::toCodePage(codePage).narrowChars());
}

TEST(StringConversion, NullStaysNull) {
    const String nulls[] = {String(null),
                            String(static_cast<const wchar_t*>(nullptr)),
                            String::copyOf(static_cast<const char*>(nullptr)),
                            String::fromLatin1(nullptr),
                            String::fromUTF32(nullptr),
                            String::fromUTF16Bytes(nullptr)};
    for (const String& source : nulls) {
        // The targets that have a conversion function of their own. Null must survive each of them
        // and take on the target's encoding.
        for (StringClass to : {StringClass::WChar, StringClass::UTF8, StringClass::CodePage, StringClass::Latin1}) {
            const String converted = convertTo(to, source);
            EXPECT_TRUE(converted->isNull());
            EXPECT_TRUE(converted->hasEncoding(test::encodingIdOf(to)));
            EXPECT_TRUE(converted->isNullTerminated());
            EXPECT_EQ(0, converted->getByteLength());
        }
    }
    // A null string still gives narrow text that can be read: an empty one. Nulls that began as
    // different objects convert to one shared code page null, which the pointer comparison below
    // relies on.
    const String narrow = String::toCodePage(String(static_cast<const wchar_t*>(nullptr)));
    EXPECT_STREQ("", narrow.narrowChars());
    EXPECT_EQ(String::toCodePage(String(null)).get(), narrow.get());
}

TEST(StringConversion, TargetsThatCannotHoldACharacter) {
    // 0xD83D 0xDE00 is the pair for U+1F600: 0x10000 + (0x3D << 10) + 0x200. The wide string thus
    // has two characters, of which the code page keeps only the 'a'.
    const wchar_t smiley[] = {0x61, 0xD83D, 0xDE00, 0};
    const String wide = String::fromUTF16(smiley);
    EXPECT_EQ(2, wide->getLength());
    EXPECT_EQ(1, String::toCodePage(wide)->getLength());

    const unsigned int umlautEuro[] = {0xC4, 0x20AC, 0};
    // 0xC4 fits in one Latin-1 byte and stays; 0x20AC is above 0xFF and becomes "?".
    EXPECT_EQ("\xC4?", test::bytesOf(String::toLatin1(String::fromUTF32(umlautEuro))));
}

TEST(StringConversion, FactoriesCopyReferenceOrAdopt) {
    char buffer[] = "text";
    const String copied = String::fromCodePage(buffer, 2);
    // Changing the buffer after the call proves that fromCodePage copied it: the string still
    // reads "te". The buffer now holds "Xext", so two bytes from offset 1 are "ex".
    buffer[0] = 'X';
    EXPECT_STREQ("te", copied.narrowChars());
    EXPECT_TRUE(copied->hasEncoding(ICharEncoding::ID_CODEPAGE));
    EXPECT_EQ("ex", test::bytesOf(String::fromCodePageBytes(reinterpret_cast<unsigned char*>(buffer) + 1, 2)));
    EXPECT_TRUE(String::fromUTF8("\xC3\xA9")->hasEncoding(ICharEncoding::ID_UTF8));
    // The same two bytes are one character in UTF-8 and two in Latin-1, so the factory, not the
    // data, decides how they are read.
    EXPECT_EQ(1, String::fromUTF8("\xC3\xA9")->getLength());
    EXPECT_EQ(2, String::fromLatin1("\xC3\xA9")->getLength());
    EXPECT_EQ(3, String::fromUTF16(L"abcdef", 3)->getLength());

    // No zero ends this array, so the explicit count matters: two values of four bytes make 8. The
    // terminator that the string adds is not part of the byte length.
    const unsigned int points[] = {0x1F600, 0x41, 0x42};
    const String utf32 = String::fromUTF32(points, 2);
    EXPECT_EQ(8, utf32->getByteLength());
    EXPECT_TRUE(utf32->isNullTerminated());

    // Room for "hi" and its zero. The adopting factories keep this very buffer, as the pointer
    // check shows, and the test does not free it: ownership passes to the string.
    wchar_t* wideHeap = allocateText<wchar_t>(3);
    std::wcscpy(wideHeap, L"hi");
    const String adoptedWide = String::adoptUTF16(wideHeap);
    EXPECT_EQ(static_cast<const void*>(wideHeap), adoptedWide->getData());
    EXPECT_TRUE(adoptedWide->isNullTerminated());
    char* narrowHeap = allocateText<char>(3);
    std::strcpy(narrowHeap, "ok");
    const String adoptedNarrow = String::adoptCodePage(narrowHeap);
    EXPECT_EQ(static_cast<const void*>(narrowHeap), adoptedNarrow->getData());
    EXPECT_TRUE(adoptedNarrow->hasEncoding(ICharEncoding::ID_CODEPAGE));

    // A null pointer gives a null string that still carries the encoding of the factory that made
    // it.
    const struct {
        String made;
        int encodingId;
    } nulls[] = {
        {String::fromUTF16(nullptr), ICharEncoding::ID_UTF16},
        {String::fromCodePage(nullptr), ICharEncoding::ID_CODEPAGE},
        {String::fromCodePageBytes(nullptr), ICharEncoding::ID_CODEPAGE},
        {String::fromUTF8(nullptr), ICharEncoding::ID_UTF8},
        {String::fromUTF16Bytes(nullptr), ICharEncoding::ID_UTF16},
        {String::fromUTF32(nullptr), ICharEncoding::ID_UTF32},
        {String::fromLatin1(nullptr), ICharEncoding::ID_LATIN1},
    };
    for (const auto& n : nulls) {
        EXPECT_TRUE(n.made->isNull());
        EXPECT_TRUE(n.made->hasEncoding(n.encodingId));
    }
}

TEST(StringConversion, DecodedTextIsAnIndependentUTF16Copy) {
    // Decoding ends at the embedded zero although five bytes are given, so "cd" is dropped.
    const String decoded = String::decodeUTF8("ab\0cd", 5);
    EXPECT_TRUE(decoded->hasEncoding(ICharEncoding::ID_UTF16));
    EXPECT_STREQ(L"ab", decoded.wideChars());
    EXPECT_EQ(2, decoded->getLength());

    // The decode functions differ from the from factories here: a null buffer gives an empty
    // string, not a null one.
    const String fromNull = String::decodeUTF8(nullptr, 0);
    EXPECT_FALSE(fromNull->isNull());
    EXPECT_TRUE(fromNull->isEmpty());
    EXPECT_TRUE(fromNull->hasEncoding(ICharEncoding::ID_UTF16));

    // Little-endian bytes: 3D D8 00 DE are the units 0xD83D 0xDE00, which is U+1F600, and 41 00 is
    // 'A'. The data pointer must differ from bytes because the result is a copy.
    const unsigned char bytes[] = {0x3D, 0xD8, 0x00, 0xDE, 0x41, 0x00};
    const String fromBytes = String::decodeUTF16Bytes(bytes, 6);
    EXPECT_EQ((CodePoints{0x1F600, 0x41}), test::codePointsOf(fromBytes));
    EXPECT_NE(static_cast<const void*>(bytes), fromBytes->getData());
    EXPECT_FALSE(String::decodeUTF16Bytes(nullptr, 0)->isNull());
}

}  // namespace
}  // namespace kavu
