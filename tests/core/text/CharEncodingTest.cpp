/*
 * Checks the character encodings against tables of bytes and code points through the ICharEncoding
 * interface. A table test builds the encoding of a row with make(), runs it over the row's bytes
 * and compares returned offsets and code points. Offsets count bytes: forward decoding returns the
 * end of the character, backward decoding its start, and -1 means that no character was found.
 * Encoding returns the offset behind the written bytes, or the unchanged offset when nothing was
 * written. Rows in UTF-8 also go through the free codec functions, which have to agree with the
 * class.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/object/New.h"
#include "core/text/CLatin1CharEncoding.h"
#include "core/text/CUTF16CharEncoding.h"
#include "core/text/CUTF32CharEncoding.h"
#include "core/text/CUTF8CharEncoding.h"
#include "core/text/UTF8Codec.h"
#include "core/text/win32/CCPCharEncoding.h"

namespace kavu {
namespace {

using Bytes = std::vector<unsigned char>;

// Selects the encoding of a table row, so that one loop can run rows of different encodings. The
// code page encoding has no entry here and is tested only as a global object.
enum Kind { UTF8, UTF16, UTF32, LATIN1 };

// Creates a new object on each call, unlike getGlobal(), which hands out a shared one. LATIN1 is
// served by the default branch, so a new Kind without its own case would silently be tested as
// Latin-1.
P<ICharEncoding> make(Kind kind) {
    switch (kind) {
    case UTF8: return New<CUTF8CharEncoding>();
    case UTF16: return New<CUTF16CharEncoding>();
    case UTF32: return New<CUTF32CharEncoding>();
    default: return New<CLatin1CharEncoding>();
    }
}

// Spells out UTF-16 units as bytes, low byte first, whatever the byte order of the machine: 0x20AC
// becomes AC 20. Surrogates are not checked, which lets the tables contain unpaired ones.
Bytes units16(std::initializer_list<unsigned> units) {
    Bytes b;
    for (unsigned u : units) {
        b.push_back(static_cast<unsigned char>(u));
        b.push_back(static_cast<unsigned char>(u >> 8));
    }
    return b;
}

// Does the same for 32-bit units, shifting by 0, 8, 16 and 24 bits: 0x1F600 becomes 00 F6 01 00.
Bytes units32(std::initializer_list<unsigned> units) {
    Bytes b;
    for (unsigned u : units) {
        for (int i = 0; i < 4; ++i)
            b.push_back(static_cast<unsigned char>(u >> (8 * i)));
    }
    return b;
}

int len(const Bytes& b) {
    return static_cast<int>(b.size());
}

TEST(CharEncodingTest, IdentifiesItself) {
    struct Case {
        Kind kind;
        const char* id;
        const char* name;
        int maxCharSize;
    } cases[] = {
        {UTF8, "UTF8", "UTF-8", 4},
        {UTF16, "UF16", "UTF-16", 4},
        {UTF32, "UF32", "UTF-32", 4},
        {LATIN1, "LAT1", "Latin-1", 1},
    };
    for (const Case& c : cases) {
        P<ICharEncoding> e = make(c.kind);
        // Copied to a local because memcmp needs an address. The comparison fixes both the value
        // of the id and its byte order in memory.
        const int id = e->getId();
        // The id's bytes in memory are the letters of its text.
        EXPECT_EQ(0, std::memcmp(&id, c.id, 4)) << c.name;
        EXPECT_STREQ(c.name, e->getName());
        EXPECT_EQ(c.maxCharSize, e->getMaxCharSize()) << c.name;
        EXPECT_TRUE(e->canDecodeBackward()) << c.name;
    }
}

// Returns void because the fatal ASSERT_NE leaves the function with a plain return. That also
// keeps the calls below from using a null pointer.
template <class E>
void expectOneGlobal(int id) {
    ICharEncoding* first = getGlobal<E>().get();
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, getGlobal<E>().get());
    // The temporaries returned by getGlobal() are gone by now, so the object has to be kept alive
    // elsewhere for this call to be valid.
    EXPECT_EQ(id, first->getId());
}

TEST(CharEncodingTest, EachEncodingIsOneGlobalObject) {
    expectOneGlobal<CUTF8CharEncoding>(ICharEncoding::ID_UTF8);
    expectOneGlobal<CUTF16CharEncoding>(ICharEncoding::ID_UTF16);
    expectOneGlobal<CUTF32CharEncoding>(ICharEncoding::ID_UTF32);
    expectOneGlobal<CCPCharEncoding>(ICharEncoding::ID_CODEPAGE);
    expectOneGlobal<CLatin1CharEncoding>(ICharEncoding::ID_LATIN1);
}

// One decoding attempt at offset 0. For valid rows, end is the number of bytes used; for invalid
// ones the codePoint of 0 is a filler that is not compared.
struct DecodeCase {
    Kind kind;
    Bytes bytes;
    int end;  // -1: invalid
    unsigned codePoint;
};

// The rows sit on the borders of validity. For UTF-8, E0 A0 80 is the smallest three-byte
// character (U+0800), while E0 81 81 would spell a smaller value in three bytes and is refused.
// UTF-16 refuses unpaired surrogates, whereas UTF-32 accepts any of the listed four-byte values,
// even 0x110000 and 0xD800.
TEST(CharEncodingTest, DecodesOneCharacter) {
    const DecodeCase cases[] = {
        {UTF8, {0x41}, 1, 0x41},
        {UTF8, {0xC3, 0xA9}, 2, 0xE9},
        {UTF8, {0xE0, 0xA4, 0x85}, 3, 0x0905},
        {UTF8, {0xF0, 0x9F, 0x98, 0x80}, 4, 0x1F600},
        {UTF8, {0xF4, 0x8F, 0xBF, 0xBF}, 4, 0x10FFFF},
        {UTF8, {0xED, 0xA0, 0x80}, 3, 0xD800},  // surrogates pass like any code point
        {UTF8, {0xE0, 0xA0, 0x80}, 3, 0x0800},
        {UTF8, {0xC1, 0x81}, -1, 0},  // overlong
        {UTF8, {0xC0, 0x80}, -1, 0},
        {UTF8, {0xE0, 0x81, 0x81}, -1, 0},
        {UTF8, {0xF0, 0x8F, 0xBF, 0xBF}, -1, 0},
        {UTF8, {0xF4, 0x90, 0x80, 0x80}, -1, 0},  // above U+10FFFF
        {UTF8, {0xF8, 0x88, 0x80, 0x80, 0x80}, -1, 0},
        {UTF8, {0x80, 0x41}, -1, 0},
        {UTF8, {0xC3, 0x41}, -1, 0},
        {UTF8, {0xE2, 0x82}, -1, 0},  // cut short by the end of the buffer
        {UTF8, {}, -1, 0},
        {UTF16, units16({0x20AC}), 2, 0x20AC},
        {UTF16, units16({0xD83D, 0xDE00}), 4, 0x1F600},
        {UTF16, units16({0xDBFF, 0xDFFF}), 4, 0x10FFFF},
        {UTF16, units16({0xDC00}), -1, 0},
        {UTF16, units16({0xD800}), -1, 0},
        {UTF16, units16({0xD800, 0x0041}), -1, 0},
        {UTF16, {0x41}, -1, 0},
        {UTF32, units32({0x1F600}), 4, 0x1F600},
        {UTF32, units32({0x110000}), 4, 0x110000},
        {UTF32, units32({0xD800}), 4, 0xD800},
        {UTF32, {1, 2, 3}, -1, 0},
        {LATIN1, {0xE9}, 1, 0xE9},
        {LATIN1, {0x80}, 1, 0x80},
        {LATIN1, {}, -1, 0},
    };
    for (const DecodeCase& c : cases) {
        P<ICharEncoding> e = make(c.kind);
        SCOPED_TRACE(std::string(e->getName()) + " case of " + std::to_string(c.bytes.size()) + " bytes, U+" +
                     std::to_string(c.codePoint));
        unsigned cp = 0xDEADBEEF;
        EXPECT_EQ(c.end, e->decode(&cp, c.bytes.data(), len(c.bytes), 0));
        // The size query returns an end offset like decode(), not a bare length; at offset 0 the
        // two are the same number.
        EXPECT_EQ(c.end, e->getCharSize(c.bytes.data(), len(c.bytes), 0));
        if (c.end != -1) {
            EXPECT_EQ(c.codePoint, cp);
            // The character read backwards from its end is the same one.
            unsigned back = 0;
            // Starting from the end that decode() reported, the backward read has to arrive at
            // offset 0 again, which ties the two directions together.
            EXPECT_EQ(0, e->decodeBackward(&back, c.bytes.data(), len(c.bytes), c.end));
            EXPECT_EQ(c.codePoint, back);
        }
        if (c.kind == UTF8) {
            unsigned free = 0xDEADBEEF;
            // The free function has to accept and refuse exactly the same rows as the class.
            EXPECT_EQ(c.end, utf8Decode(&free, c.bytes.data(), len(c.bytes), 0));
            if (c.end != -1) {
                EXPECT_EQ(c.codePoint, free);
            }
        }
    }
}

// One encoding attempt with limited room. Rows come in pairs around the limit: U+20AC needs three
// UTF-8 bytes, so it is written with room 3 and refused with room 2.
struct EncodeCase {
    Kind kind;
    unsigned codePoint;
    int room;        // bytes of room behind the offset
    Bytes expected;  // empty: nothing written, offset unchanged
};

// An encoder writes the whole character or nothing. Refusal has two causes, too little room and a
// code point the encoding cannot express, such as a surrogate in UTF-16. Latin-1 differs: it
// replaces U+20AC with 0x3F, a question mark, and fails only for lack of room.
TEST(CharEncodingTest, EncodesOneCharacterOrNothing) {
    const EncodeCase cases[] = {
        {UTF8, 0x41, 4, {0x41}},
        {UTF8, 0x0800, 4, {0xE0, 0xA0, 0x80}},
        {UTF8, 0x20AC, 3, {0xE2, 0x82, 0xAC}},
        {UTF8, 0x20AC, 2, {}},
        {UTF8, 0xD800, 4, {0xED, 0xA0, 0x80}},
        {UTF8, 0x1F600, 4, {0xF0, 0x9F, 0x98, 0x80}},
        {UTF8, 0x10FFFF, 4, {0xF4, 0x8F, 0xBF, 0xBF}},
        {UTF8, 0x110000, 8, {}},
        {UTF8, 0, 1, {0x00}},
        {UTF16, 0x20AC, 2, {0xAC, 0x20}},
        {UTF16, 0x1F600, 4, {0x3D, 0xD8, 0x00, 0xDE}},
        {UTF16, 0x1F600, 3, {}},
        {UTF16, 0xD800, 4, {}},
        {UTF16, 0xDFFF, 4, {}},
        {UTF16, 0x110000, 4, {}},
        {UTF16, 0xFFFF, 2, {0xFF, 0xFF}},
        {UTF32, 0x110000, 4, {0x00, 0x00, 0x11, 0x00}},
        {UTF32, 0x41, 3, {}},
        {LATIN1, 0xE9, 1, {0xE9}},
        {LATIN1, 0x20AC, 1, {0x3F}},
        {LATIN1, 0x41, 0, {}},
    };
    for (const EncodeCase& c : cases) {
        P<ICharEncoding> e = make(c.kind);
        SCOPED_TRACE(std::string(e->getName()) + " U+" + std::to_string(c.codePoint) + " room " +
                     std::to_string(c.room));
        const int offset = 3;
        // Three bytes in front and two behind the permitted range are filled with 0xEE to reveal
        // stray writes. The encoder is told that the buffer ends at offset + room, so the last two
        // bytes are out of bounds for it.
        Bytes buffer(offset + c.room + 2, 0xEE);
        const int r = e->encode(c.codePoint, buffer.data(), offset + c.room, offset);
        // For a refused character expected is empty, so r must equal offset, and the range
        // compared next is empty too.
        EXPECT_EQ(offset + len(c.expected), r);
        EXPECT_EQ(c.expected, Bytes(buffer.begin() + offset, buffer.begin() + r));
        // Nothing is written outside the character.
        for (int i = 0; i < len(buffer); ++i) {
            // Starting at r rather than at the end of the room also catches a partly written
            // character: with U+1F600 and room 3 in UTF-16, r is 3 and all buffer bytes must still
            // be 0xEE.
            if (i < offset || i >= r) {
                EXPECT_EQ(0xEE, buffer[i]) << "byte " << i;
            }
        }
        if (c.kind == UTF8) {
            Bytes again(buffer.size(), 0xEE);
            EXPECT_EQ(r, utf8Encode(c.codePoint, again.data(), offset + c.room, offset));
        }
    }
}

// A size of 0 means that the code point cannot be encoded, as for 0xD800 in UTF-16 or 0x110000 in
// UTF-8. Latin-1 reports 1 throughout, since its replacement character takes one byte as well. The
// values stand on both sides of the length borders, such as 0x7FF (two UTF-8 bytes) and 0x800
// (three).
TEST(CharEncodingTest, MeasuresEncodedSizes) {
    struct Case {
        unsigned codePoint;
        int utf8, utf16, utf32, latin1;
    } cases[] = {
        {0, 1, 2, 4, 1},        {0x7F, 1, 2, 4, 1},     {0x80, 2, 2, 4, 1},       {0x7FF, 2, 2, 4, 1},
        {0x800, 3, 2, 4, 1},    {0xD800, 3, 0, 4, 1},   {0xFFFF, 3, 2, 4, 1},     {0x10000, 4, 4, 4, 1},
        {0x10FFFF, 4, 4, 4, 1}, {0x110000, 0, 0, 4, 1}, {0xFFFFFFFF, 0, 0, 4, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.utf8, make(UTF8)->getEncodedSize(c.codePoint)) << c.codePoint;
        EXPECT_EQ(c.utf16, make(UTF16)->getEncodedSize(c.codePoint)) << c.codePoint;
        EXPECT_EQ(c.utf32, make(UTF32)->getEncodedSize(c.codePoint)) << c.codePoint;
        EXPECT_EQ(c.latin1, make(LATIN1)->getEncodedSize(c.codePoint)) << c.codePoint;
    }
}

// Only the bit pattern of the lead byte counts here. 0xC0 gives 2 and 0xF7 gives 4 although no
// valid character starts with them, so a length other than -1 does not prove the sequence valid;
// decoding has to check that.
TEST(CharEncodingTest, Utf8SequenceLengthFollowsTheLeadByte) {
    const struct {
        unsigned char lead;
        int length;
    } cases[] = {{0x00, 1}, {0x7F, 1}, {0x80, -1}, {0xBF, -1}, {0xC0, 2},  {0xDF, 2},
                 {0xE0, 3}, {0xEF, 3}, {0xF0, 4},  {0xF7, 4},  {0xF8, -1}, {0xFF, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(c.length, utf8SequenceLength(c.lead)) << int(c.lead);
}

// Text with invalid bytes between valid characters; iteration must skip them the same way in both
// directions and count only the valid characters.
struct WalkCase {
    Kind kind;
    Bytes bytes;
    // The valid characters in text order; starts holds the byte offset of each at the same index,
    // so both lists have equal length.
    std::vector<unsigned> codePoints;
    std::vector<int> starts;
};

// In the first row the stray bytes are at offsets 1, 7 and 12, which is why the starts jump from 0
// to 2, from 4 to 8 and from 8 to 13. The row E2 82 contains no character at all and covers the
// empty result.
std::vector<WalkCase> walkCases() {
    return {
        {UTF8,
         {0x41, 0x80, 0xC3, 0xA9, 0xE2, 0x82, 0xAC, 0xBF, 0xF0, 0x9F, 0x98, 0x80, 0xC1, 0x5A},
         {0x41, 0xE9, 0x20AC, 0x1F600, 0x5A},
         {0, 2, 4, 8, 13}},
        {UTF8, {0x80, 0x41}, {0x41}, {1}},
        {UTF8, {0xE2, 0x82}, {}, {}},
        {UTF16,
         units16({0x0041, 0xDC00, 0x00E9, 0xD83D, 0xDE00, 0xD800, 0x20AC}),
         {0x41, 0xE9, 0x1F600, 0x20AC},
         {0, 4, 6, 12}},
        {UTF32, units32({0x41, 0x110000, 0xD800}), {0x41, 0x110000, 0xD800}, {0, 4, 8}},
        {LATIN1, {0x41, 0xE9, 0xFF}, {0x41, 0xE9, 0xFF}, {0, 1, 2}},
    };
}

TEST(CharEncodingTest, WalksForwardAndBackwardOverInvalidBytes) {
    for (const WalkCase& c : walkCases()) {
        P<ICharEncoding> e = make(c.kind);
        SCOPED_TRACE(std::string(e->getName()) + " walk of " + std::to_string(c.bytes.size()) + " bytes");
        const unsigned char* d = c.bytes.data();
        const int n = len(c.bytes);
        const int chars = static_cast<int>(c.codePoints.size());
        EXPECT_EQ(chars, e->countChars(d, n, 0));

        // Forward one by one.
        std::vector<unsigned> forward;
        int offset = 0;
        unsigned cp;
        // The returned offset is fed back in as the next start. It is the end of the character
        // just read, so invalid bytes behind it are skipped by the following call.
        while ((offset = e->decodeNext(&cp, d, n, offset)) != -1)
            forward.push_back(cp);
        EXPECT_EQ(c.codePoints, forward);

        // Backward one by one, nearest first.
        std::vector<unsigned> backward;
        std::vector<int> starts;
        offset = n;
        // Here the returned offset is the start of the character, which is both the value to
        // record and the place to continue from.
        while ((offset = e->decodePrevious(&cp, d, n, offset)) != -1) {
            backward.insert(backward.begin(), cp);
            starts.insert(starts.begin(), offset);
        }
        EXPECT_EQ(c.codePoints, backward);
        EXPECT_EQ(c.starts, starts);

        // From the end of each character, the next valid one starts behind any invalid bytes.
        for (int i = 0; i < chars; ++i) {
            unsigned ignored;
            // The search starts at the end of the previous character, not at its start, which
            // would find the same character again. In the first row, i = 1 searches from offset 1
            // and must skip the stray 0x80 to reach 2.
            const int from = i == 0 ? 0 : e->decode(&ignored, d, n, c.starts[i - 1]);
            EXPECT_EQ(c.starts[i], e->findNextValid(d, n, from)) << i;
        }
        EXPECT_EQ(-1, e->findNextValid(d, n, n));

        // Offsets by character number: n = count gives the end of the last character, one more -1.
        for (int i = 1; i <= chars; ++i) {
            unsigned ignored;
            // The expected offset is where character i ends, not where the next one starts: in the
            // first row, i = 1 gives 1, although the second character starts at 2.
            const int expected = e->decode(&ignored, d, n, c.starts[i - 1]);
            EXPECT_EQ(expected, e->getCharOffset(d, n, i)) << i;
        }
        EXPECT_EQ(0, e->getCharOffset(d, n, 0));
        EXPECT_EQ(-1, e->getCharOffset(d, n, chars + 1));
    }
}

TEST(CharEncodingTest, DecodesRunsInBothDirections) {
    for (const WalkCase& c : walkCases()) {
        P<ICharEncoding> e = make(c.kind);
        SCOPED_TRACE(std::string(e->getName()) + " runs over " + std::to_string(c.bytes.size()) + " bytes");
        const unsigned char* d = c.bytes.data();
        const int n = len(c.bytes);
        const int chars = static_cast<int>(c.codePoints.size());

        // In runs of two: the offsets name where each character was read from.
        std::vector<unsigned> forward;
        int offset = 0;
        for (;;) {
            unsigned cps[2];
            // The value -7 is no possible offset. The third entry lies beyond the run length of
            // two and must still hold it afterwards.
            int offs[3] = {-7, -7, -7};
            int count = -1;
            const int next = e->decodeRun(cps, 2, &count, d, n, offset, offs);
            for (int i = 0; i < count; ++i)
                forward.push_back(cps[i]);
            EXPECT_EQ(-7, offs[2]);
            if (count > 0) {
                // The first offset is where the read began, including skipped invalid bytes: for
                // 80 41 it is 0, although the letter is at 1. The backward run below reports the
                // real first byte instead.
                EXPECT_EQ(offset, offs[0]);
            }
            if (count == 0) {
                EXPECT_EQ(offset, next);
            }
            // A run shorter than requested means that the text is used up. With four characters
            // the counts are 2, 2 and 0, so the empty last run is part of the normal ending.
            if (count < 2)
                break;
            offset = next;
        }
        EXPECT_EQ(c.codePoints, forward);

        // Backward in one run, nearest first, with each character's first byte.
        std::vector<unsigned> cps(chars + 1);
        std::vector<int> offs(chars + 1, -7);
        int count = -1;
        const int start = e->decodeRunBackward(cps.data(), chars + 1, &count, d, n, n, offs.data());
        // Fatal, because the loop below indexes by chars and would compare unset entries after a
        // short run.
        ASSERT_EQ(chars, count);
        for (int i = 0; i < chars; ++i) {
            EXPECT_EQ(c.codePoints[chars - 1 - i], cps[i]) << i;
            EXPECT_EQ(c.starts[chars - 1 - i], offs[i]) << i;
        }
        // The result is the start of the last character read, which is the first in the text;
        // without any character the starting offset n comes back unchanged.
        EXPECT_EQ(chars ? c.starts[0] : n, start);

        // A run of zero characters returns its offset as given and sets the count to 0. Offset 5
        // lies beyond the shorter rows, such as the one of two bytes, and is still returned.
        int none = -1;
        EXPECT_EQ(5, e->decodeRun(cps.data(), 0, &none, d, n, 5, nullptr));
        EXPECT_EQ(0, none);
        EXPECT_EQ(5, e->decodeRunBackward(cps.data(), 0, &none, d, n, 5, nullptr));
        EXPECT_EQ(0, none);
    }
}

TEST(CharEncodingTest, Utf8BackwardEdges) {
    P<ICharEncoding> e = make(UTF8);
    unsigned cp = 0;
    const Bytes strayAfter{0xC3, 0xA9, 0x80};
    // decodeBackward needs a whole character ending exactly at the offset; decodePrevious skips strays.
    EXPECT_EQ(-1, e->decodeBackward(&cp, strayAfter.data(), 3, 3));
    // The stray 0x80 at offset 2 is passed over, and the result is the start of C3 A9.
    EXPECT_EQ(0, e->decodePrevious(&cp, strayAfter.data(), 3, 3));
    EXPECT_EQ(0xE9u, cp);
    const Bytes euro{0x41, 0xE2, 0x82, 0xAC};
    EXPECT_EQ(1, e->findPreviousValid(euro.data(), 4, 4));
    // The euro sign does not fit before offset 3.
    EXPECT_EQ(0, e->findPreviousValid(euro.data(), 4, 3));
    // The offset is a hard limit: bytes E2 82 before it are incomplete, and the AC behind it must
    // not be used to finish them.
    EXPECT_EQ(-1, e->decodeBackward(&cp, euro.data(), 4, 3));
    EXPECT_EQ(-1, e->findPreviousValid(euro.data(), 4, 0));
    const Bytes strayOnly{0x80, 0x41};
    EXPECT_EQ(-1, e->decodeBackward(&cp, strayOnly.data(), 2, 1));
    EXPECT_EQ(-1, e->decodePrevious(&cp, strayOnly.data(), 2, 1));
    // Five continuation bytes before the offset never end a character.
    const Bytes longRun{0xF0, 0x80, 0x80, 0x80, 0x80, 0x80};
    EXPECT_EQ(-1, e->decodeBackward(&cp, longRun.data(), 6, 6));
}

TEST(CharEncodingTest, Utf16BackwardEdges) {
    P<ICharEncoding> e = make(UTF16);
    unsigned cp = 0;
    const Bytes loneHigh = units16({0x0041, 0xD800});
    EXPECT_EQ(-1, e->decodeBackward(&cp, loneHigh.data(), 4, 4));
    // The unpaired high surrogate at offset 2 is skipped, so the letter at 0 is found.
    EXPECT_EQ(0, e->decodePrevious(&cp, loneHigh.data(), 4, 4));
    EXPECT_EQ(0x41u, cp);
    EXPECT_EQ(0, e->findPreviousValid(loneHigh.data(), 4, 4));
    const Bytes pair = units16({0x0041, 0xD83D, 0xDE00});
    EXPECT_EQ(2, e->findPreviousValid(pair.data(), 6, 6));
    EXPECT_EQ(2, e->decodeBackward(&cp, pair.data(), 6, 6));
    EXPECT_EQ(0x1F600u, cp);
    const Bytes loneLow = units16({0xDC00});
    EXPECT_EQ(-1, e->decodeBackward(&cp, loneLow.data(), 2, 2));
    EXPECT_EQ(-1, e->findPreviousValid(loneLow.data(), 2, 2));
    // Offset 1 leaves less than one whole unit in front of it.
    EXPECT_EQ(-1, e->decodeBackward(&cp, loneLow.data(), 2, 1));
}

// Lengths are in bytes without the terminator, not in characters: the narrow text has three
// characters in UTF-8 but length 4. The scan does not validate, as 0x110000 is counted like any
// other unit.
TEST(CharEncodingTest, MeasuresTerminatedText) {
    const char narrow[] = "ab\xC3\xA9";
    EXPECT_EQ(4, make(UTF8)->getTerminatedLength(narrow));
    EXPECT_EQ(4, make(LATIN1)->getTerminatedLength(narrow));
    const wchar_t wide[] = L"ab\xD83D\xDE00";
    // Four units of two bytes each; this relies on the 16-bit wchar_t of Windows.
    EXPECT_EQ(8, make(UTF16)->getTerminatedLength(wide));
    const unsigned int wide32[] = {0x41, 0x110000, 0};
    EXPECT_EQ(8, make(UTF32)->getTerminatedLength(wide32));
    EXPECT_EQ(0, make(UTF32)->getTerminatedLength(wide32 + 2));
}

TEST(CharEncodingTest, Utf32CountsWholeUnitsOnly) {
    P<ICharEncoding> e = make(UTF32);
    const Bytes seven(7, 0x41);
    EXPECT_EQ(1, e->countChars(seven.data(), 7, 0));
    // The division accepts any end from 4 to 7, so it pins down the number of whole units rather
    // than the exact offset.
    EXPECT_EQ(1, e->getCharOffset(seven.data(), 7, 1) / 4);
    EXPECT_EQ(-1, e->getCharOffset(seven.data(), 7, 2));
    EXPECT_EQ(-1, e->findNextValid(seven.data(), 7, 4));
    unsigned cp;
    EXPECT_EQ(-1, e->decode(&cp, seven.data(), 7, 4));
    // Units need not be aligned to the start of the buffer: going back from 7 reads bytes 3 to 6,
    // although the forward walk reads 0 to 3.
    EXPECT_EQ(3, e->decodeBackward(&cp, seven.data(), 7, 7));
}

}  // namespace
}  // namespace kavu
