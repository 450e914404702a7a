/*
 * Checks the stream form of a memory block: a four-byte length, lowest byte first, and then that
 * many bytes. streamOf turns a byte list into a stream ready for reading, and streamBytes copies a
 * stream's contents out. The tests cover plain reading, a round trip, and input that is cut short
 * or has an impossible length, which must raise an error and leave the block unchanged.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/errors/CEndOfStreamError.h"
#include "core/errors/CParseError.h"
#include "core/memory/CMemoryBlock.h"
#include "core/memory/CMemoryManager.h"
#include "core/object/Cast.h"
#include "core/object/New.h"
#include "data/stream/CMemoryIOStream.h"
#include "data/stream/ISerializable.h"

namespace kavu {
namespace {

std::vector<uint8_t> streamBytes(CMemoryIOStream* stream) {
    P<IMemoryBlock> block = stream->getMemoryBlock();
    return std::vector<uint8_t>(block->getData(), block->getData() + block->getSize());
}

// Writing moves the position to the end, so without the seek a reader would find no bytes.
P<CMemoryIOStream> streamOf(const std::vector<uint8_t>& bytes) {
    P<CMemoryIOStream> stream = New<CMemoryIOStream>();
    stream->writeFully(bytes.data(), static_cast<int>(bytes.size()));
    stream->seek(0);
    return stream;
}

TEST(MemoryBlockSerializationTest, ReadsALengthAndThenTheBytes) {
    P<CMemoryBlock> block = New<CMemoryBlock>(1, "q");
    // The length is 3, so reading stops at position 4 + 3 = 7 and the 42 stays in the stream.
    P<CMemoryIOStream> stream = streamOf({3, 0, 0, 0, 7, 8, 9, 42});
    EXPECT_TRUE(block->readFrom(stream));
    EXPECT_EQ((std::vector<uint8_t>{7, 8, 9}), std::vector<uint8_t>(block->getData(), block->getData() + 3));
    EXPECT_EQ(3, block->getSize());
    EXPECT_EQ(7, stream->getPosition());
}

TEST(MemoryBlockSerializationTest, WritesWhatItReadsBackForBothBlockKinds) {
    P<CMemoryManager> manager = New<CMemoryManager>(30);
    for (int32_t size : {0, 1, 300, 70000}) {
        P<IMemoryBlock> cached = manager->allocate(size);
        for (int32_t i = 0; i < size; ++i)
            cached->getData()[i] = static_cast<uint8_t>(i * 7);
        P<CMemoryIOStream> stream = New<CMemoryIOStream>();
        castOrThrow<ISerializable>(cached.get())->writeTo(stream);
        EXPECT_EQ(4 + size, stream->getSize());
        // The second byte holds bits 8 to 15 of the length: 1 for 300 (0x12C) and 0x11 for 70000
        // (0x11170).
        EXPECT_EQ(static_cast<uint8_t>(size >> 8), streamBytes(stream)[1]);
        stream->seek(0);
        P<CMemoryBlock> copy = New<CMemoryBlock>(0);
        EXPECT_TRUE(copy->readFrom(stream));
        EXPECT_EQ(0, copy->compare(cached)) << size;
    }
}

TEST(MemoryBlockSerializationTest, BadInputLeavesTheBlockAsItWas) {
    P<CMemoryBlock> block = New<CMemoryBlock>(2, "ab");
    EXPECT_THROW(block->readFrom(streamOf({5, 0, 0, 0, 1, 2})), CEndOfStreamError);
    // Read as a signed 32-bit number this length is -1, a parse error and not an early end.
    EXPECT_THROW(block->readFrom(streamOf({0xFF, 0xFF, 0xFF, 0xFF})), CParseError);
    EXPECT_THROW(block->readFrom(streamOf({1, 0})), CEndOfStreamError);
    EXPECT_EQ(2, block->getSize());
    EXPECT_EQ('a', block->getData()[0]);
    EXPECT_EQ('b', block->getData()[1]);
}

TEST(MemoryBlockSerializationTest, AHugeLengthOverAShortStreamEndsTheStreamWithoutCommittingIt) {
    P<CMemoryBlock> block = New<CMemoryBlock>(2, "ab");
    // Both lengths are positive, 0x20FFFFF0 and 0x7FFFFFF0, but only three bytes follow.
    for (uint8_t top : {0x20, 0x7F}) {
        EXPECT_THROW(block->readFrom(streamOf({0xF0, 0xFF, 0xFF, top, 1, 2, 3})), CEndOfStreamError) << int(top);
        EXPECT_EQ(2, block->getSize());
        EXPECT_EQ('a', block->getData()[0]);
    }
    // Longer than one read piece, and exactly there.
    for (int32_t size : {(1 << 20) + 3, 3 << 20}) {
        std::vector<uint8_t> bytes = {static_cast<uint8_t>(size), static_cast<uint8_t>(size >> 8),
                                      static_cast<uint8_t>(size >> 16), static_cast<uint8_t>(size >> 24)};
        // A period of 253 does not divide a power of two, so a piece copied to the wrong place
        // would show in the comparison.
        for (int32_t i = 0; i < size; ++i)
            bytes.push_back(static_cast<uint8_t>(i % 253));
        P<CMemoryBlock> large = New<CMemoryBlock>(0);
        EXPECT_TRUE(large->readFrom(streamOf(bytes)));
        ASSERT_EQ(size, large->getSize());
        EXPECT_EQ(0, std::memcmp(large->getData(), bytes.data() + 4, static_cast<size_t>(size)));
    }
}

}  // namespace
}  // namespace kavu
