/*
 * Checks the padded Base64 encoder and decoder against fixed vectors, then against each other over
 * growing data, and checks what they refuse. Two helpers turn library strings and memory blocks
 * into standard containers for comparison. Data to encode carries an explicit length and may hold
 * zero bytes, while text to decode is measured up to its first NUL.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/errors/COutOfmemoryException.h"
#include "core/errors/CParseError.h"
#include "core/memory/CMemoryManager.h"
#include "core/object/New.h"
#include "core/text/ICharEncoding.h"
#include "data/stream/UnpaddedBase64.h"
#include "data/text/Base64.h"
#include "tests/support/StringText.h"

namespace kavu {
namespace {

using kavu::test::narrow;

std::string encoded(const std::string& bytes) {
    const String text =
        base64Encode(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    // Even empty data must give an empty string rather than the null one. The check is non-fatal
    // because gtest's fatal assertions need a function returning void.
    EXPECT_FALSE(text->isNull());
    return narrow(text);
}

std::vector<uint8_t> decoded(const char* text, IMemoryManager* manager = nullptr) {
    P<IMemoryBlock> block = base64Decode(text, static_cast<int>(std::strlen(text)), manager);
    return std::vector<uint8_t>(block->getData(), block->getData() + block->getSize());
}

TEST(Base64Test, EncodesWithPadding) {
    EXPECT_EQ("TQ==", encoded("M"));
    EXPECT_EQ("TWE=", encoded("Ma"));
    EXPECT_EQ("TWFu", encoded("Man"));
    EXPECT_EQ("", encoded(""));
    // The bits 11111111 11101111 00000000 regroup as 63, 62, 60 and 0, which reaches the last two
    // symbols of the alphabet. The explicit length keeps the final zero byte.
    EXPECT_EQ("/+8A", encoded(std::string("\xFF\xEF\x00", 3)));
    EXPECT_EQ(ICharEncoding::ID_CODEPAGE,
              base64Encode(reinterpret_cast<const unsigned char*>("M"), 1)->getEncodingId());
}

TEST(Base64Test, DecodesCompleteGroups) {
    EXPECT_EQ((std::vector<uint8_t>{0x4D}), decoded("TQ=="));
    EXPECT_EQ((std::vector<uint8_t>{0x4D, 0x61}), decoded("TWE="));
    EXPECT_EQ((std::vector<uint8_t>{0x4D, 0x61, 0x6E}), decoded("TWFu"));
    EXPECT_EQ((std::vector<uint8_t>{0x4D, 0x61, 0x6E}), decoded("TWFuTQ"));  // the partial group is ignored
    EXPECT_EQ(std::vector<uint8_t>(), decoded(""));
    EXPECT_EQ((std::vector<uint8_t>{0xFF, 0xEF, 0x00}), decoded("/+8A"));
    P<CMemoryManager> manager = New<CMemoryManager>(30);
    EXPECT_EQ((std::vector<uint8_t>{0x4D, 0x61}), decoded("TWE=", manager));
}

TEST(Base64Test, PaddingBeforeTheEndIsAParseError) {
    for (const char* text : {"TQ==TWFu", "TWE=TWFu", "TQ=A", "=QAA", "T=AA"}) {
        try {
            decoded(text);
            ADD_FAILURE() << text << " was decoded";
        } catch (const CParseError& error) {
            EXPECT_EQ("Parse error", narrow(error.getTitle())) << text;
        }
    }
}

TEST(Base64Test, RoundTripsEveryByteValueAndLength) {
    std::string bytes;
    for (int length = 0; length < 300; ++length) {
        const std::string text = encoded(bytes);
        // Each started group of three bytes takes four characters: 4 bytes give 4 * (6 / 3) = 8.
        EXPECT_EQ(4 * ((bytes.size() + 2) / 3), text.size());
        const std::vector<uint8_t> back = decoded(text.c_str());
        EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()), back) << length;
        // Appending after the checks makes the first pass test empty data. Since 37 is odd, 256
        // successive products differ in their low byte, so every byte value turns up within the
        // 300 passes.
        bytes.push_back(static_cast<char>(length * 37));
    }
}

TEST(Base64Test, TheAlphabetIsBuiltAtLoad) {
    EXPECT_EQ("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/", g_base64Alphabet);
}

// A text of four characters for every three bytes passes 32 bits from 1,610,612,734 bytes on:
// refused before anything is read.
TEST(Base64Test, DataWhoseTextWouldWrapIsRefused) {
    // A single byte stands behind the claimed length of 2,147,483,647, so reading ahead of the
    // size check would run past it.
    const unsigned char byte = 0;
    EXPECT_THROW(base64Encode(&byte, 0x7FFFFFFF), COutOfmemoryException);
    EXPECT_THROW(unpaddedBase64::encode(&byte, 0x7FFFFFFF), COutOfmemoryException);
}

}  // namespace
}  // namespace kavu
