/*
 * Checks CMemoryBlock as a resizable byte buffer: its size and capacity, comparing, editing in
 * place, casting, and the refusal of a size that is too large. blockOf builds a block from a byte
 * list and contents copies the bytes in use back out, so whole vectors can be compared. Many tests
 * take one block through several steps, so later expectations rest on earlier ones.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/errors/CCastError.h"
#include "core/errors/COutOfmemoryException.h"
#include "core/memory/CMemoryBlock.h"
#include "core/object/Cast.h"
#include "core/object/New.h"
#include "core/values/CInt.h"

namespace kavu {
namespace {

P<CMemoryBlock> blockOf(std::vector<uint8_t> bytes) {
    // An empty vector's data() need not be null, so null is passed explicitly along with size 0.
    return New<CMemoryBlock>(static_cast<int32_t>(bytes.size()), bytes.empty() ? nullptr : bytes.data());
}

std::vector<uint8_t> contents(const IMemoryBlock* block) {
    return std::vector<uint8_t>(block->getData(), block->getData() + block->getSize());
}

TEST(MemoryBlockTest, GrowsExactlyAndShrinksOnlyThroughSetCapacity) {
    P<CMemoryBlock> block = New<CMemoryBlock>(0);
    EXPECT_EQ(nullptr, block->getData());
    block->setSize(10);
    EXPECT_EQ(10, block->getCapacity());
    block->setSize(4);
    EXPECT_EQ(10, block->getCapacity());
    EXPECT_EQ(4, block->getSize());
    block->reserve(8);
    EXPECT_EQ(10, block->getCapacity());
    // A capacity below the size of 4 cuts the size to 2 as well.
    block->setCapacity(2);
    EXPECT_EQ(2, block->getSize());
    block->setCapacity(0);
    EXPECT_EQ(nullptr, block->getData());
    EXPECT_EQ(0, block->getCapacity());
    EXPECT_EQ(0, block->getSize());
}

TEST(MemoryBlockTest, KeepsContentsWhenTheBufferMoves) {
    P<CMemoryBlock> block = blockOf({1, 2, 3});
    block->setCapacity(100);
    EXPECT_EQ((std::vector<uint8_t>{1, 2, 3}), contents(block));
    // Only the low byte counts, so 0x1FF fills with 0xFF; the size stays 3 although the capacity
    // is now 100.
    block->fill(0x1FF);
    EXPECT_EQ((std::vector<uint8_t>{0xFF, 0xFF, 0xFF}), contents(block));
    block->assign("ab", 2);
    EXPECT_EQ((std::vector<uint8_t>{'a', 'b'}), contents(block));
}

TEST(MemoryBlockTest, CompareAndStartsWith) {
    struct Case {
        std::vector<uint8_t> a;
        std::vector<uint8_t> b;
        int compare;
    };
    // Length decides before content: {5, 5, 5} against {9} gives 3 - 1 = 2 although 5 is less than
    // 9. With equal lengths the bytes compare as unsigned, so 0x80 is above 0x7F.
    const Case cases[] = {
        {{1, 2}, {1, 2, 0}, -1}, {{0x80}, {0x7F}, 1}, {{0x7F}, {0x80}, -1},
        {{1, 2}, {1, 2}, 0},     {{}, {}, 0},         {{5, 5, 5}, {9}, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.compare, blockOf(c.a)->compare(blockOf(c.b))) << c.a.size() << "/" << c.b.size();

    P<CMemoryBlock> block = blockOf({1, 2, 3});
    EXPECT_TRUE(block->startsWith(blockOf({1, 2})));
    EXPECT_TRUE(block->startsWith(blockOf({})));
    EXPECT_FALSE(block->startsWith(blockOf({1, 2, 3, 4})));
    EXPECT_FALSE(block->startsWith(blockOf({2})));
}

TEST(MemoryBlockTest, EraseAndAppend) {
    P<CMemoryBlock> block = blockOf({1, 2, 3, 4});
    block->erase(1, 2);
    EXPECT_EQ((std::vector<uint8_t>{1, 4}), contents(block));
    block->append(blockOf({7, 8}));
    EXPECT_EQ((std::vector<uint8_t>{1, 4, 7, 8}), contents(block));
    block->append("\x09", 1);
    // Growth takes no spare room: four bytes plus one give a capacity of exactly 5.
    EXPECT_EQ(5, block->getCapacity());
}

TEST(MemoryBlockTest, AppendingABlockToItselfCopiesItsOldContents) {
    P<CMemoryBlock> block = blockOf({1, 2, 3});
    // Source and target are the same block, so the old size of 3 must bound the copy even as the
    // block grows.
    block->append(block);
    EXPECT_EQ((std::vector<uint8_t>{1, 2, 3, 1, 2, 3}), contents(block));
    // The source points into the block's own buffer, at the bytes 2 and 3. Growing may move that
    // buffer, so the bytes must be taken before the old memory goes.
    block->append(block->getData() + 4, 2);
    EXPECT_EQ((std::vector<uint8_t>{1, 2, 3, 1, 2, 3, 2, 3}), contents(block));
    block->assign(block->getData() + 6, 2);
    EXPECT_EQ((std::vector<uint8_t>{2, 3}), contents(block));
}

TEST(MemoryBlockTest, CastsToTheInterfaceOrRaises) {
    P<CMemoryBlock> block = New<CMemoryBlock>(3);
    EXPECT_EQ(3, block->getSize());
    IBase* base = block.get();
    // The cast from the base must reach the same interface address as the static conversion.
    EXPECT_EQ(static_cast<IMemoryBlock*>(block.get()), cast<IMemoryBlock>(base));
    P<CInt> other = New<CInt>(1);
    EXPECT_EQ(nullptr, cast<IMemoryBlock>(other.get()));
    EXPECT_THROW(castOrThrow<IMemoryBlock>(other.get()), CCastError);
}

// A size that passes 32 bits is refused before anything is copied, and the block stays as it was.
TEST(MemoryBlockTest, AppendingPastTheLargestSizeIsRefused) {
    const uint8_t bytes[16] = {7};
    P<CMemoryBlock> block = New<CMemoryBlock>(16, bytes);
    // 16 + 2147483640 is 9 more than the largest int32_t, 2147483647. The array has only 16 bytes,
    // so copying the stated count would run past its end.
    EXPECT_THROW(block->append(bytes, 0x7FFFFFF8), COutOfmemoryException);
    EXPECT_EQ(16, block->getSize());
    EXPECT_EQ(7, block->getData()[0]);
}

}  // namespace
}  // namespace kavu
