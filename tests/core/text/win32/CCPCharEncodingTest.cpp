/*
 * Checks the encoding object for the Windows ANSI code page against the system's own conversion
 * calls, so most expectations follow whatever code page the machine uses. Two helpers give the
 * reference answers: one decodes a byte, the other encodes a code point and accepts the result
 * only if it decodes back to the same value. The fixture supplies a new encoding object per test.
 * Calls on it take a byte offset and answer with the offset reached, or with a failure value.
 * Decoding backward is refused by exception.
 */
#include "core/text/win32/CCPCharEncoding.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/errors/CMethodNotImplementedError.h"
#include "core/object/New.h"
#include "core/text/String.h"

namespace kavu {
namespace {

// What the code page in force makes of one byte, asked directly.
unsigned systemDecode(unsigned char b) {
    const char byte = static_cast<char>(b);
    wchar_t unit = 0;
    // The flag is tried first and dropped on failure, because some code pages reject it; UTF-8 as
    // the ANSI code page is one. If both calls fail to give one unit, the answer is 0.
    if (MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, &byte, 1, &unit, 1) == 1)
        return unit;
    if (MultiByteToWideChar(CP_ACP, 0, &byte, 1, &unit, 1) == 1)
        return unit;
    return 0;
}

// The one byte that holds the code point in the code page in force, or -1.
int systemEncode(unsigned codePoint) {
    // Such a code point needs a surrogate pair, and the cast below would cut it to an unrelated
    // unit.
    if (codePoint > 0xFFFF)
        return -1;
    const wchar_t unit = static_cast<wchar_t>(codePoint);
    // The spare room lets a character of several bytes report its true length, which the test for
    // 1 then turns down.
    char bytes[8];
    if (WideCharToMultiByte(CP_ACP, 0, &unit, 1, bytes, sizeof bytes, nullptr, nullptr) != 1)
        return -1;
    const unsigned char b = static_cast<unsigned char>(bytes[0]);
    // Windows may substitute a similar or default character without failing. Under 1252, U+0100
    // can come out as "A"; 0x41 decodes to U+0041, which differs, so the answer is -1.
    return systemDecode(b) == codePoint ? b : -1;
}

class CCPCharEncodingTest : public ::testing::Test {
protected:
    P<ICharEncoding> cp = New<CCPCharEncoding>();
};

TEST_F(CCPCharEncodingTest, IdentifiesItself) {
    const int id = cp->getId();
    // The id is compared as bytes in memory, so "C" is its lowest byte on a little-endian machine.
    EXPECT_EQ(0, std::memcmp(&id, "CDPG", 4));
    EXPECT_STREQ("CodePage", cp->getName());
    EXPECT_EQ(1, cp->getMaxCharSize());
    EXPECT_FALSE(cp->canDecodeBackward());
}

TEST_F(CCPCharEncodingTest, DecodesEveryByteAsTheCodePageDoes) {
    for (int b = 0; b < 256; ++b) {
        const unsigned char byte = static_cast<unsigned char>(b);
        // The filler shows that decode wrote something. Even a byte for which the system gives no
        // character must return 1 and store 0.
        unsigned decoded = 0xDEADBEEF;
        ASSERT_EQ(1, cp->decode(&decoded, &byte, 1, 0)) << b;
        EXPECT_EQ(systemDecode(byte), decoded) << b;
        EXPECT_EQ(1, cp->getCharSize(&byte, 1, 0));
    }
}

TEST_F(CCPCharEncodingTest, EncodesWhatTheCodePageHoldsInOneByte) {
    // Besides ordinary letters the list holds both kinds of surrogate, the last 16-bit value, the
    // first one past it, and 0x110000, which lies beyond Unicode.
    std::vector<unsigned> codePoints{0x0000, 0x0041, 0x007F, 0x0100, 0x0152, 0x0410,  0x2122,  0x20AC,
                                     0x3042, 0xD800, 0xDC00, 0xFFFD, 0xFFFF, 0x10000, 0x1F600, 0x110000};
    for (unsigned c = 0x80; c < 0x100; ++c)
        codePoints.push_back(c);
    for (unsigned c : codePoints) {
        const int expected = systemEncode(c);
        // Encoding starts at offset 1 with an end of 2, which leaves a guard byte on either side
        // to reveal a write outside that range.
        unsigned char buffer[3] = {0xEE, 0xEE, 0xEE};
        const int r = cp->encode(c, buffer, 2, 1);
        // Failure shows as the offset coming back unchanged, 1 here, with the buffer untouched.
        // Success returns the offset after the byte, 2.
        if (expected < 0) {
            EXPECT_EQ(1, r) << std::hex << c;
            EXPECT_EQ(0xEE, buffer[1]) << std::hex << c;
            EXPECT_EQ(0, cp->getEncodedSize(c)) << std::hex << c;
        } else {
            EXPECT_EQ(2, r) << std::hex << c;
            EXPECT_EQ(expected, buffer[1]) << std::hex << c;
            EXPECT_EQ(1, cp->getEncodedSize(c)) << std::hex << c;
        }
        EXPECT_EQ(0xEE, buffer[0]);
        EXPECT_EQ(0xEE, buffer[2]);
    }
}

TEST_F(CCPCharEncodingTest, EncodesTheWindowsWesternCodePage) {
    // The bytes in the table belong to code page 1252, so on other machines the test is skipped.
    if (GetACP() != 1252)
        GTEST_SKIP() << "code page " << GetACP() << " in force";
    const struct {
        unsigned codePoint;
        int byte;  // -1: not encodable
    } cases[] = {{0x20AC, 0x80}, {0x00E9, 0xE9}, {0x0152, 0x8C}, {0x2122, 0x99}, {0x00FF, 0xFF},
                 {0x0100, -1},   {0x0410, -1},   {0x1F600, -1},  {0xD800, -1}};
    for (const auto& c : cases) {
        unsigned char b = 0xEE;
        EXPECT_EQ(c.byte < 0 ? 0 : 1, cp->encode(c.codePoint, &b, 1, 0)) << std::hex << c.codePoint;
        if (c.byte >= 0) {
            EXPECT_EQ(c.byte, b) << std::hex << c.codePoint;
        }
    }
}

TEST_F(CCPCharEncodingTest, EverySingleByteCharacterEncodesBack) {
    // Starts at 1 because a decoded 0 stands for "no character" below, and byte 0 could not be
    // told apart from it.
    for (int b = 1; b < 256; ++b) {
        const unsigned char byte = static_cast<unsigned char>(b);
        // A lead byte of a double-byte code page alone reads as the code page's default character.
        if (IsDBCSLeadByte(byte))
            continue;
        unsigned decoded = 0;
        cp->decode(&decoded, &byte, 1, 0);
        // Left out are bytes without a character, those that read as the question mark used for
        // unknown ones, and surrogates, which cannot be encoded alone.
        if (decoded == 0 || decoded == systemDecode('?') || (decoded >= 0xD800 && decoded <= 0xDFFF))
            continue;
        unsigned char again = 0;
        ASSERT_EQ(1, cp->encode(decoded, &again, 1, 0)) << b;
        unsigned twice = 0;
        cp->decode(&twice, &again, 1, 0);
        // Characters are compared, not bytes: two bytes may decode to one character, and encode
        // may then pick the other byte.
        EXPECT_EQ(decoded, twice) << b;
    }
}

TEST_F(CCPCharEncodingTest, CountsAndWalksOneBytePerCharacter) {
    const unsigned char text[] = {'a', 0xE9, 0x80, 'z'};
    EXPECT_EQ(4, cp->countChars(text, 4, 0));
    EXPECT_EQ(2, cp->countChars(text, 4, 2));
    // The offset just past the text is a valid answer, one further is -1. findNextValid is
    // stricter and already gives -1 at the end.
    EXPECT_EQ(4, cp->getCharOffset(text, 4, 4));
    EXPECT_EQ(-1, cp->getCharOffset(text, 4, 5));
    EXPECT_EQ(3, cp->findNextValid(text, 4, 3));
    EXPECT_EQ(-1, cp->findNextValid(text, 4, 4));
    unsigned cps[8];
    int offsets[8];
    int count = 0;
    // The return value is the offset where the run stopped; the number of characters comes back
    // through count.
    EXPECT_EQ(4, cp->decodeRun(cps, 8, &count, text, 4, 0, offsets));
    ASSERT_EQ(4, count);
    EXPECT_EQ(systemDecode(0xE9), cps[1]);
    EXPECT_EQ(3, offsets[3]);
    unsigned one;
    EXPECT_EQ(-1, cp->decodeNext(&one, text, 4, 4));
    EXPECT_EQ(4, cp->getTerminatedLength("ab\xE9z"));
}

TEST_F(CCPCharEncodingTest, RefusesToDecodeBackward) {
    const unsigned char text[] = {'a', 'b'};
    unsigned c;
    unsigned cps[2];
    int count;
    // Caught by hand, not with EXPECT_THROW, because the error's contents are checked too.
    try {
        cp->decodePrevious(&c, text, 2, 2);
        FAIL() << "decodePrevious returned";
    } catch (const CMethodNotImplementedError& e) {
        // Raised without a method name, object or class.
        EXPECT_TRUE(e.getMethod()->isEmpty());
        const std::string text = e.what();
        const std::string tail = "unspecified method.";
        ASSERT_GE(text.size(), tail.size());
        // Comparing just the tail leaves the start of the message free to change.
        EXPECT_EQ(tail, text.substr(text.size() - tail.size())) << text;
    }
    EXPECT_THROW(cp->decodeBackward(&c, text, 2, 2), CMethodNotImplementedError);
    EXPECT_THROW(cp->findPreviousValid(text, 2, 2), CMethodNotImplementedError);
    EXPECT_THROW(cp->decodeRunBackward(cps, 2, &count, text, 2, 2, nullptr), CMethodNotImplementedError);
}

}  // namespace
}  // namespace kavu
