/*
 * Checks the conversion between bytes and hexadecimal text, from single digits up to whole memory
 * blocks. Decoding writes into a block at an offset and sets the block's size to that offset plus
 * the decoded bytes. The error tests therefore also look at the block's state after an exception.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/errors/COutOfmemoryException.h"
#include "core/errors/CParseError.h"
#include "core/memory/CMemoryBlock.h"
#include "core/object/New.h"
#include "core/text/HexText.h"

namespace kavu {
namespace {

std::vector<uint8_t> contents(const IMemoryBlock* block) {
    return std::vector<uint8_t>(block->getData(), block->getData() + block->getSize());
}

// The refused characters include the ASCII neighbours of the digit ranges, such as '/' and ':'
// around 0 to 9, where an off-by-one range check would show.
TEST(HexTextTest, DigitValuesOfEitherCaseAndNoneForOtherCharacters) {
    const struct {
        unsigned int c;
        int value;
    } cases[] = {
        {'0', 0},      {'9', 9},  {'A', 10}, {'F', 15}, {'a', 10}, {'f', 15}, {'/', -1},
        {':', -1},     {'@', -1}, {'G', -1}, {'`', -1}, {'g', -1}, {0, -1},   {0xFF10, -1},  // full-width digit zero
        {0x10041, -1},                                                                       // its low 16 bits are "A"
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.value, hexDigitValue(c.c)) << std::hex << c.c;
    for (unsigned int v = 0; v < 16; ++v) {
        EXPECT_EQ(static_cast<int>(v), hexDigitValue(static_cast<unsigned char>(hexDigit(v, false))));
        EXPECT_EQ(static_cast<int>(v), hexDigitValue(static_cast<unsigned char>(hexDigit(v, true))));
    }
    EXPECT_EQ('b', hexDigit(0xB, false));
    EXPECT_EQ('B', hexDigit(0xB, true));
    EXPECT_EQ('C', hexDigit(0x7C, true));  // the low four bits only
}

TEST(HexTextTest, BytesToLowerCaseDigits) {
    const uint8_t bytes[] = {0x00, 0x9F, 0xA0, 0xFF};
    String hex = bytesToHex(bytes, 4);
    EXPECT_EQ("009fa0ff", std::string(String::toCodePage(hex).narrowChars()));
    String empty = bytesToHex(bytes, 0);
    EXPECT_TRUE(empty->isEmpty());
    // Converting no bytes gives an empty string, which is distinct from a null one.
    EXPECT_FALSE(empty->isNull());
}

TEST(HexTextTest, DigitsToBytesFromTheOffset) {
    const uint8_t start[] = {1, 2, 3, 4, 5};
    P<CMemoryBlock> block = New<CMemoryBlock>(5, start);
    // Four digits make two bytes, so the size becomes 2 + 2 = 4: bytes 1 and 2 stay, and the old
    // fifth byte is cut off.
    hexToBytes("0aFf", block, 2);
    EXPECT_EQ((std::vector<uint8_t>{1, 2, 0x0A, 0xFF}), contents(block));

    P<CMemoryBlock> odd = New<CMemoryBlock>(0);
    // Three digits give 3 / 2 = 1 byte, and the unpaired "c" is ignored.
    hexToBytes("abc", odd, 0);
    EXPECT_EQ((std::vector<uint8_t>{0xAB}), contents(odd));
    // A single character makes no pair, so it is not examined and raises no error although it is
    // no digit; the block shrinks to 0.
    hexToBytes(String(L"\u00e9"), odd, 0);
    EXPECT_EQ(0, odd->getSize());
}

TEST(HexTextTest, NonDigitsRaiseAfterTheSizeIsSet) {
    P<CMemoryBlock> block = New<CMemoryBlock>(0);
    try {
        hexToBytes("12zz34", block, 0);
        FAIL();
    } catch (const CParseError& error) {
        EXPECT_EQ("Error parsing hex data.", std::string(String::toCodePage(error.getDescription()).narrowChars()));
        EXPECT_EQ("Parse error", std::string(String::toCodePage(error.getTitle()).narrowChars()));
    }
    // The block is not rolled back: it keeps its size of 6 / 2 = 3 and the byte decoded before the
    // bad pair.
    EXPECT_EQ(3, block->getSize());
    EXPECT_EQ(0x12, block->getData()[0]);
}

// Sizes that wrap at 32 bits are refused before anything is read or written.
TEST(HexTextTest, SizesThatWrapAreRefused) {
    const uint8_t byte = 0;
    // 0x40000000 bytes would need 0x80000000 digits, one more than a signed 32-bit integer holds.
    // Only one byte really exists here, so the check has to come before any reading.
    EXPECT_THROW(bytesToHex(&byte, 0x40000000), COutOfmemoryException);
    P<CMemoryBlock> block = New<CMemoryBlock>(2);
    // 0x7FFFFFFF plus the one decoded byte overflows in the same way.
    EXPECT_THROW(hexToBytes("00", block, 0x7FFFFFFF), COutOfmemoryException);
    EXPECT_EQ(2, block->getSize());
}

}  // namespace
}  // namespace kavu
