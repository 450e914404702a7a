// Storage modes, slices, positions, character access and the decoding cursor of CString.
#include <gtest/gtest.h>

#include <cstring>

#include "core/errors/CException.h"
#include "core/errors/COutOfmemoryException.h"
#include "core/object/New.h"
#include "core/text/CString.h"
#include "core/text/CStringSlice.h"
#include "core/text/CUTF8String.h"
#include "core/text/CWCharString.h"
#include "core/text/String.h"
#include "core/text/StringImpl.h"
#include "core/text/TextBuffer.h"
#include "tests/core/text/StringTestSupport.h"

namespace kavu {
namespace {

using test::CodePoints;
using test::StringClass;
using Position = IString::Position;

// One character of each UTF-8 width and a supplementary-plane one, which UTF-16 stores as a pair.
const CodePoints kMixed = {0x61, 0xE9, 0x20AC, 0x1F600, 0x7A};

// Byte offsets of every character (and of the end) in the given encoding.
std::vector<int> offsetsIn(ICharEncoding* encoding, const CodePoints& text) {
    // Starts with 0 and adds one entry per character, so the list has one more entry than the text
    // and its last entry is the total byte length. For kMixed in UTF-8 it is 0, 1, 3, 6, 10, 11;
    // in UTF-16 it is 0, 2, 4, 6, 10, 12.
    std::vector<int> offsets = {0};
    for (unsigned int cp : text)
        offsets.push_back(offsets.back() + encoding->getEncodedSize(cp));
    return offsets;
}

// Runs the same position checks for each string class. The expected values come from test::keptBy
// and the encoding's own character sizes, so no class needs a table of its own.
class StringPositionsTest : public ::testing::TestWithParam<StringClass> {};

TEST_P(StringPositionsTest, PositionsAndCharactersAgreeWithTheEncoding) {
    // The class may hold fewer or other characters than kMixed, so expectations start from what it
    // keeps. Latin-1, for example, holds 61 E9 3F 3F 7A, with "?" for the last two it cannot
    // store.
    const CodePoints expected = test::keptBy(GetParam(), kMixed);
    String text = test::makeString(GetParam(), kMixed);
    const int n = static_cast<int>(expected.size());
    ASSERT_EQ(n, text->getLength());
    P<ICharEncoding> encoding = text->getEncoding();
    const std::vector<int> offsets = offsetsIn(encoding, expected);
    EXPECT_EQ(offsets.back(), text->getByteLength());

    // Runs to n inclusive, because the end of the text is a valid position too: character index n
    // at the total byte length.
    for (int i = 0; i <= n; ++i) {
        EXPECT_EQ(Position(i, offsets[i]), text->getPosition(i)) << i;
        // From character i, k covers the steps that land between 0 and n, backward ones included.
        // This also runs for encodings that cannot iterate backward, so advance must handle
        // negative steps there too.
        for (int k = -i; k <= n - i; ++k)
            EXPECT_EQ(text->getPosition(i + k), text->advance(text->getPosition(i), k)) << i << "+" << k;
    }
    // Both sides out of range give no position instead of clamping: -1 compares equal to none(),
    // and one past the end has byte offset -1.
    EXPECT_EQ(Position::none(), text->getPosition(-1));
    EXPECT_EQ(-1, text->getPosition(n + 1).byteOffset);

    // A default Position is the start of the text. The same variable is carried through the
    // forward loop, the end check and the backward loop, so the order of these blocks matters.
    Position pos;
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(expected[i], text->charAt(i));
        EXPECT_EQ(expected[i], text->safeCharAt(text->getPosition(i)));
        EXPECT_EQ(expected[i], text->nextChar(pos));
        EXPECT_EQ(text->getPosition(i + 1), pos);
    }
    // At the end nextChar returns 0 and leaves pos alone, so a further call gives the same result.
    EXPECT_EQ(0u, text->nextChar(pos));
    EXPECT_EQ(text->getPosition(n), pos);
    // Unlike nextChar, safeCharAt takes indexes and positions that may lie outside the text and
    // answers 0 for them.
    EXPECT_EQ(0u, text->safeCharAt(-1));
    EXPECT_EQ(0u, text->safeCharAt(n));
    EXPECT_EQ(0u, text->safeCharAt(Position::none()));

    // Encodings that cannot step backward raise from the end position. The return keeps the
    // backward walk below for the classes that support it.
    if (!text->canIterateBackward()) {
        Position end = text->getPosition(n);
        EXPECT_THROW(text->previousChar(end), CException);
        return;
    }
    // pos still stands at the end after the forward walk. previousChar moves it first to the start
    // of the character it returns, so after reading character i it equals getPosition(i).
    for (int i = n - 1; i >= 0; --i) {
        EXPECT_EQ(expected[i], text->previousChar(pos));
        EXPECT_EQ(text->getPosition(i), pos);
    }
    // The start mirrors the end: 0 comes back and pos stays at the default position.
    EXPECT_EQ(0u, text->previousChar(pos));
    EXPECT_EQ(Position(), pos);
}

INSTANTIATE_TEST_SUITE_P(AllClasses, StringPositionsTest, ::testing::ValuesIn(test::kAllClasses), test::classParamName);

TEST(StringPositions, EmptyStringStartIsItsEnd) {
    String empty = String::fromUTF8("");
    EXPECT_EQ(0, empty->getLength());
    EXPECT_TRUE(empty->isEmpty());
    EXPECT_EQ(Position(), empty->getPosition(0));
    Position pos;
    // With no characters, the start is also the end, so reading either way returns 0 and leaves
    // pos where it was.
    EXPECT_EQ(0u, empty->nextChar(pos));
    EXPECT_EQ(Position(), pos);
    EXPECT_EQ(0u, empty->previousChar(pos));
    EXPECT_EQ(Position(), pos);
}

TEST(StringPositions, CodePagePreviousCharRaisesAwayFromTheStart) {
    String text = String::fromCodePage("ab");
    EXPECT_FALSE(text->canIterateBackward());
    Position start;
    // At the start there is nothing before pos to decode, so the call returns 0 even though the
    // encoding cannot go backward. One character further on, the same call raises.
    EXPECT_EQ(0u, text->previousChar(start));
    Position second = text->getPosition(1);
    EXPECT_THROW(text->previousChar(second), CException);
}

// The first literal is split in two because "\x80A" would be read as a single hex escape.
TEST(StringPositions, InvalidBytesAreSkipped) {
    // A stray continuation byte before "A", and a lone low surrogate before "B".
    String utf8 = String::fromUTF8(
        "\x80"
        "A");
    EXPECT_EQ(1, utf8->getLength());
    EXPECT_EQ(0x41u, utf8->charAt(0));
    Position pos;
    EXPECT_EQ(0x41u, utf8->nextChar(pos));
    // Character index 1 but byte offset 2: the skipped byte takes up room in the offset without
    // counting as a character.
    EXPECT_EQ(Position(1, 2), pos);

    const wchar_t units[] = {0xDC00, 0x42, 0};
    String utf16 = String::fromUTF16(units);
    EXPECT_EQ(1, utf16->getLength());
    EXPECT_EQ(0x42u, utf16->charAt(0));
    // The assignment yields pos itself, so previousChar gets a variable it can move. It starts
    // behind "B" and steps back over that one character.
    EXPECT_EQ(0x42u, utf16->previousChar(pos = utf16->getPosition(1)));
}

TEST(StringStorage, ModesDecideOwnershipAndTermination) {
    const unsigned char text[] = "abc";
    // The second argument is a length in bytes. Copying 2 of the 3 bytes puts a terminator at
    // index 2, where the source has "c", which shows that the copy has a buffer of its own.
    P<CString> copied = New<CUTF8String>(text, 2, -1, CString::COPY);
    EXPECT_NE(static_cast<const void*>(text), copied->getData());
    EXPECT_TRUE(copied->isNullTerminated());
    EXPECT_EQ(2, copied->getLength());
    EXPECT_EQ(0, static_cast<const char*>(copied->getData())[2]);

    // A reference with a given length points straight at the caller's bytes and does not claim a
    // terminator; here the byte after the two is "c".
    P<CString> referenced = New<CUTF8String>(text, 2, -1, CString::REFERENCE);
    EXPECT_EQ(static_cast<const void*>(text), referenced->getData());
    EXPECT_FALSE(referenced->isNullTerminated());
    // A length of -1 measures up to the zero byte, so the string knows it is terminated, and
    // toNullTerminated can return the same object instead of a copy.
    P<CString> measured = New<CUTF8String>(text, -1, -1, CString::REFERENCE);
    EXPECT_TRUE(measured->isNullTerminated());
    EXPECT_EQ(3, measured->getByteLength());
    EXPECT_EQ(measured.get(), measured->toNullTerminated().get());

    // Three bytes hold "hi" and its zero. The adopting string keeps this very buffer, and the test
    // does not free it afterwards.
    unsigned char* heap = allocateText<unsigned char>(3);
    std::memcpy(heap, "hi", 3);
    P<CString> adopted = New<CUTF8String>(heap, -1, -1, CString::ADOPT);
    EXPECT_EQ(static_cast<const void*>(heap), adopted->getData());
    EXPECT_TRUE(adopted->isNullTerminated());

    // Any mode other than adopt and reference copies.
    P<CString> other = New<CUTF8String>(text, 3, 3, 7);
    EXPECT_NE(static_cast<const void*>(text), other->getData());
    EXPECT_TRUE(other->isNullTerminated());

    P<CString> latin1 = New<CString>("x\xE9", -1, CString::REFERENCE);
    EXPECT_TRUE(latin1->hasEncoding(ICharEncoding::ID_LATIN1));
    EXPECT_EQ(2, latin1->getLength());
    EXPECT_EQ(0xE9u, latin1->charAt(1));
    EXPECT_TRUE(latin1->isNullTerminated());
    // A zero does follow these two bytes, but with an explicit length the string does not look for
    // it and reports itself as unterminated. With -1, as above, the same text counts as
    // terminated.
    EXPECT_FALSE(New<CString>("x\xE9", 2, CString::REFERENCE)->isNullTerminated());
}

TEST(StringStorage, UTF16CopyEndsWithATwoByteTerminator) {
    // The array has no terminator, so the byte length alone limits the read: 4 bytes are two
    // units. Index 2 of the copy must then be a whole zero unit, where the source has 0x43.
    const wchar_t text[] = {0x41, 0x42, 0x43};
    P<CString> copied = New<CWCharString>(text, 4, -1, CString::COPY);
    ASSERT_EQ(2, copied->getLength());
    EXPECT_EQ(0, static_cast<const wchar_t*>(copied->getData())[2]);
    EXPECT_FALSE(New<CWCharString>(text, 4, -1, CString::REFERENCE)->isNullTerminated());
}

TEST(StringStorage, SliceKeepsItsParentAliveAndCopiesOwnTheirBytes) {
    P<CString> parent = New<CUTF8String>(reinterpret_cast<const unsigned char*>("hello world"), -1, -1, CString::COPY);
    const unsigned char* bytes = parent->bytes();
    // The slices point into the parent's buffer: "world" at byte 6, then "orl" one byte further
    // in. The last argument names the string whose bytes are borrowed.
    P<CString> slice = New<CStringSlice>(bytes + 6, 5, 5, parent->encoding(), parent.get());
    P<CString> inner = New<CStringSlice>(slice->bytes() + 1, 3, 3, slice->encoding(), slice.get());
    // After both releases the test holds only inner, so reading its bytes works only if inner
    // keeps the underlying buffer alive through its parents.
    parent.release();
    slice.release();
    EXPECT_EQ("orl", test::bytesOf(inner));
    EXPECT_FALSE(inner->isNullTerminated());

    // The byte after "orl" is "d", so the slice cannot serve as its own terminated form. The
    // result has to be a new object with separate bytes and a zero at the end.
    P<IString> copy = inner->toNullTerminated();
    EXPECT_NE(inner.get(), copy.get());
    EXPECT_TRUE(copy->isNullTerminated());
    EXPECT_STREQ("orl", static_cast<const char*>(copy->getData()));
    EXPECT_NE(static_cast<const void*>(inner->bytes()), copy->getData());
}

TEST(StringStorage, ConversionLeavesOutWhatTheTargetCannotHold) {
    const unsigned int text[] = {0x41, 0xD800, 0x110000, 0x1F600, 0};
    String utf32 = String::fromUTF32(text);
    // The UTF-32 string keeps all four values, the lone surrogate and the one above 0x10FFFF
    // included. The filtering happens in the conversions below.
    EXPECT_EQ(4, utf32->getLength());
    P<CString> utf16 = New<CString>(utf32.get(), stringImpl::utf16Encoding());
    EXPECT_EQ((CodePoints{0x41, 0x1F600}), test::codePointsOf(utf16));
    // The two surviving characters take 2 bytes and a surrogate pair of 4 bytes, 6 in all; the
    // terminator is not counted.
    EXPECT_EQ(6, utf16->getByteLength());
    EXPECT_TRUE(utf16->isNullTerminated());
    P<CString> utf8 = New<CString>(utf32.get(), stringImpl::utf8Encoding());
    // UTF-8 keeps the surrogate 0xD800, which UTF-16 leaves out, and drops just 0x110000. This
    // matches test::keptBy.
    EXPECT_EQ((CodePoints{0x41, 0xD800, 0x1F600}), test::codePointsOf(utf8));
}

// A text longer than one run of the cursor, with every width.
CodePoints longMixed() {
    // Repeats kMixed eight times. Adding i to the supplementary-plane entry gives 0x1F603, 0x1F608
    // and so on, so a cursor that reloads the wrong part of the text is likely to show it.
    CodePoints text;
    for (int i = 0; i < 40; ++i)
        text.push_back(kMixed[i % kMixed.size()] + (i % kMixed.size() == 3 ? i : 0));
    return text;
}

TEST(StringCursor, WalksForwardAndBackwardAcrossRuns) {
    const CodePoints expected = longMixed();
    // These classes hold all of the text's code points unchanged, so expected needs no filtering
    // through keptBy.
    for (StringClass c : {StringClass::UTF8, StringClass::WChar, StringClass::UTF32}) {
        SCOPED_TRACE(test::nameOf(c));
        String text = test::makeString(c, expected);
        ASSERT_EQ(40, text->getLength());
        CString::Cursor forward(text.get());
        for (int i = 0; i < 40; ++i) {
            ASSERT_TRUE(forward.next());
            EXPECT_EQ(expected[i], forward.get());
            // The current position is that of the character just read, not the one after it, so it
            // equals getPosition(i) after the read of character i.
            EXPECT_EQ(text->getPosition(i), forward.getCurrentPosition());
        }
        EXPECT_FALSE(forward.next());
        EXPECT_EQ(Position::none(), forward.getCurrentPosition());

        P<CString> string(dynamic_cast<CString*>(text.get()));
        // With the direction flag false, none() as the start means the end of the text, so this
        // walk covers all 40 characters.
        CString::Cursor backward = string->cursor(Position::none(), false);
        EXPECT_EQ(40, backward.getTotal());
        for (int i = 39; i >= 0; --i) {
            ASSERT_TRUE(backward.next());
            EXPECT_EQ(expected[i], backward.get());
            EXPECT_EQ(text->getPosition(i), backward.getCurrentPosition());
        }
        EXPECT_FALSE(backward.next());

        // Backward from a middle position reads the characters before it, nearest first.
        CString::Cursor part = string->cursor(text->getPosition(20), false);
        EXPECT_EQ(20, part.getTotal());
        ASSERT_TRUE(part.next());
        EXPECT_EQ(expected[19], part.get());
    }
}

TEST(StringCursor, SeekAndRewindRestartAtTheRightCharacter) {
    const CodePoints expected = longMixed();
    String text = test::makeString(StringClass::UTF8, expected);
    // Starting at character 3 leaves 40 - 3 = 37 characters, which is what getTotal reports.
    const Position start = text->getPosition(3);
    CString::Cursor cursor(text.get(), -1, &start);
    EXPECT_EQ(37, cursor.getTotal());
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(cursor.next());
    // Inside the buffered run, then outside it, then back to the start.
    for (int target : {5, 30, 3, 39}) {
        // seek places the cursor before the target, so the next call to next() yields the target
        // itself.
        cursor.seek(text->getPosition(target));
        ASSERT_TRUE(cursor.next());
        EXPECT_EQ(expected[target], cursor.get()) << target;
        EXPECT_EQ(text->getPosition(target), cursor.getCurrentPosition());
    }
    // rewind returns to the start given at construction, character 3, and not to the start of the
    // text.
    cursor.rewind();
    ASSERT_TRUE(cursor.next());
    EXPECT_EQ(expected[3], cursor.get());
    // Seeking to none() puts the cursor at its end, so nothing is left to read.
    cursor.seek(Position::none());
    EXPECT_FALSE(cursor.next());
}

TEST(StringCursor, EndOfRawUTF16IsLearnedFromAFullPass) {
    const wchar_t text[] = {0x61, 0xD83D, 0xDE00, 0x62, 0};
    // Raw text without a length has an unknown end until the walk meets the terminator. The end is
    // then counted in characters: four units with one surrogate pair give 3.
    CString::Cursor cursor(text);
    EXPECT_FALSE(cursor.isEndKnown());
    int n = 0;
    while (cursor.next())
        ++n;
    EXPECT_EQ(3, n);
    EXPECT_TRUE(cursor.isEndKnown());
    EXPECT_EQ(3, cursor.getEnd());

    // getTotal on a fresh cursor finds the count itself, without the caller walking the text
    // first.
    CString::Cursor counted(text);
    EXPECT_EQ(3, counted.getTotal());
}

TEST(StringCursor, LimitedEndStopsTheWalk) {
    String text = String::fromLatin1("abcdef");
    // The second argument is an end in characters, so the walk stops before "d".
    CString::Cursor cursor(text.get(), 3);
    std::string read;
    while (cursor.next())
        read += static_cast<char>(cursor.get());
    EXPECT_EQ("abc", read);
}

TEST(StringCursor, SetsOfEveryKindFillInTheirCount) {
    IString::CharSet<char> latin1("xy\xE9");
    const wchar_t wide[] = {0x20AC, 0xD83D, 0xDE00, 0};
    IString::CharSet<wchar_t> utf16(wide);
    const unsigned int points[] = {0x10400, 0x41, 0};
    IString::CharSet<unsigned int> utf32(points);

    // Building a cursor over a set writes the set's count, which is checked before any character
    // is read. The count is in units, not characters: utf16 has 3 units but yields the two
    // characters 0x20AC and 0x1F600.
    CString::Cursor a(latin1);
    CString::Cursor b(utf16);
    CString::Cursor c(utf32);
    EXPECT_EQ(3, latin1.count);
    EXPECT_EQ(3, utf16.count);
    EXPECT_EQ(2, utf32.count);
    CodePoints read;
    while (a.next())
        read.push_back(a.get());
    while (b.next())
        read.push_back(b.get());
    while (c.next())
        read.push_back(c.get());
    EXPECT_EQ((CodePoints{0x78, 0x79, 0xE9, 0x20AC, 0x1F600, 0x10400, 0x41}), read);
}

TEST(StringCursor, MeasureAndEncodeIntoAnotherEncoding) {
    String text = test::makeString(StringClass::UTF8, kMixed);
    CString::Cursor cursor(text.get());
    int bytes = 0;
    int chars = 0;
    ASSERT_TRUE(cursor.measure(stringImpl::utf16Encoding(), bytes, chars));
    // In UTF-16, 2 + 2 + 2 + 4 + 2 = 12 bytes for 5 characters. The buffer below is exactly that
    // size, so encodeInto must write no terminator into it.
    EXPECT_EQ(12, bytes);
    EXPECT_EQ(5, chars);
    std::vector<unsigned char> buffer(bytes);
    EXPECT_EQ(bytes, cursor.encodeInto(stringImpl::utf16Encoding(), buffer.data(), bytes, 0));
    String back = String::fromUTF16Bytes(buffer.data(), bytes);
    EXPECT_EQ(kMixed, test::codePointsOf(back));
    // Latin-1 holds every code point (as "?" at worst); the code page has no U+1F600.
    EXPECT_TRUE(cursor.measure(stringImpl::latin1Encoding(), bytes, chars));
    EXPECT_EQ(5, bytes);
    EXPECT_FALSE(cursor.measure(stringImpl::codePageEncoding(), bytes, chars));
}

// Unit counts whose bytes pass 32 bits are refused as too large before anything is read or
// allocated (the counts below would wrap to negative byte lengths).
TEST(StringSizes, UnitCountsWhoseBytesWrapAreRefused) {
    // Static storage lets the lambdas below name these arrays without a capture, which they need
    // in order to convert to plain function pointers.
    static const wchar_t wide[] = L"x";
    static const unsigned int wide32[] = {0x78, 0};
    // Each requested size is the count times the unit size, without a terminator: 0x40000001 * 2 =
    // 0x80000002, and 0x20000001 * 4 = 0x80000004. The arrays hold a single character, so the
    // refusal has to come before the text is read.
    const struct {
        const char* name;
        String (*make)();
        uint64_t requested;
    } cases[] = {
        {"fromUTF16", [] { return String::fromUTF16(wide, 0x40000001); }, 0x80000002ull},
        {"wrapUTF16", [] { return String::wrapUTF16(wide, 0x40000000); }, 0x80000000ull},
        {"fromUTF32", [] { return String::fromUTF32(wide32, 0x20000001); }, 0x80000004ull},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.make();
            ADD_FAILURE() << "no error";
        } catch (const COutOfmemoryException& e) {
            // The error carries the size in its full width, not the wrapped negative value.
            EXPECT_EQ(c.requested, e.getRequestedSize());
        }
    }
}

}  // namespace
}  // namespace kavu
