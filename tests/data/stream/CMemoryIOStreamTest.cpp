/*
 * Checks a stream that reads and writes one memory block through a single position. The cases
 * cover growth, seeking, skipping, marking, clearing and closing, along with writes whose source
 * lies inside the stream's own block and writes from two threads. Because the position is shared,
 * data just written is read back only after a seek to the start. Refused calls are checked twice,
 * once for the error and once for the position or bytes they must leave alone.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/errors/CCastError.h"
#include "core/errors/CEndOfStreamError.h"
#include "core/errors/CInvalidArgError.h"
#include "core/errors/CStreamClosedError.h"
#include "core/globals/CGlobalObjFactory.h"
#include "core/memory/CMemoryBlock.h"
#include "core/object/New.h"
#include "core/threads/IThreadManager.h"
#include "data/stream/CMemoryIOStream.h"
#include "tests/data/stream/StreamTestSupport.h"
#include "tests/support/StringText.h"

namespace kavu {
namespace {

using test::Bytes;
using test::bytesOf;
using test::contentsOf;
using test::memoryStreamOf;
using test::patterned;
using test::readRest;

std::string descriptionOf(const CException& error) {
    return test::narrow(error.getDescription());
}

// A marker that belongs to no stream class of the framework.
class CForeignMarker : public CObject, public virtual IStreamMarker {
public:
    void noop() override {}
};

TEST(MemoryIOStreamTest, ANewStreamIsEmptyAndAtItsEnd) {
    P<CMemoryIOStream> stream = New<CMemoryIOStream>();
    EXPECT_EQ(0, stream->getSize());
    EXPECT_EQ(0, stream->getPosition());
    EXPECT_TRUE(stream->isEndOfStream());
    EXPECT_EQ(nullptr, stream->getURI().get());
    char buffer[10];
    // Reading at the end answers 0, while readFully below raises because it must deliver the whole
    // count.
    EXPECT_EQ(0, stream->read(buffer, 10));
    try {
        stream->readFully(buffer, 1);
        // Reached only if the call returned. An exception of another type is not caught here and
        // fails the test by itself.
        FAIL() << "readFully of an empty stream returned";
    } catch (const CEndOfStreamError& error) {
        EXPECT_EQ("Unexpected end of data stream.", descriptionOf(error));
        EXPECT_EQ("Error", test::narrow(error.getTitle()));
        EXPECT_EQ(nullptr, error.getURI().get());
    }
}

TEST(MemoryIOStreamTest, GrowsByDoublingAheadOfTheWrite) {
    P<CMemoryIOStream> stream = New<CMemoryIOStream>();
    stream->writeFully("ABC", 3);
    // The first write gets just the capacity it needs. The next one needs 5, and doubling 3 gives
    // 6.
    EXPECT_EQ(3, stream->getMemoryBlock()->getCapacity());
    EXPECT_EQ(3, stream->getSize());
    stream->writeFully("DE", 2);
    EXPECT_EQ(6, stream->getMemoryBlock()->getCapacity());
    EXPECT_EQ(5, stream->getSize());
    EXPECT_EQ(bytesOf("ABCDE"), contentsOf(stream));

    // Byte by byte, the block stays within twice the data: appending is linear, not quadratic.
    P<CMemoryIOStream> appended = New<CMemoryIOStream>();
    for (int i = 0; i < 10000; ++i)
        appended->write("x", 1);
    EXPECT_EQ(10000, appended->getSize());
    // A block that doubles when it is full stays within twice its contents, which for 10000 bytes
    // is 20000.
    EXPECT_LE(appended->getMemoryBlock()->getCapacity(), 20000);
}

TEST(MemoryIOStreamTest, KeepsAGivenBlockWithItsBytes) {
    P<CMemoryBlock> block = New<CMemoryBlock>(3, "xyz");
    P<CMemoryIOStream> stream = New<CMemoryIOStream>(block);
    // The stream holds the very block it was given, not a copy, so the change made through the
    // block further down shows in the stream.
    EXPECT_EQ(block.get(), stream->getMemoryBlock().get());
    EXPECT_EQ(3, stream->getSize());
    EXPECT_EQ(bytesOf("xyz"), readRest(stream));
    // Writing into the block changes the stream's bytes.
    block->getData()[0] = 'X';
    // The read above left the position at the end, where nothing would be read.
    stream->seek(0);
    EXPECT_EQ(bytesOf("Xyz"), readRest(stream));
}

TEST(MemoryIOStreamTest, WritingInsideTheDataOverwritesAndAtTheEndAppends) {
    P<CMemoryIOStream> stream = memoryStreamOf(bytesOf("ABC"));
    stream->seek(1);
    // Starting at 1, "XY" replaces "BC" and 'Z' extends the data, so a single write both
    // overwrites and appends.
    EXPECT_EQ(3, stream->write("XYZ", 3));
    EXPECT_EQ(4, stream->getSize());
    EXPECT_EQ(4, stream->getPosition());
    EXPECT_EQ(bytesOf("AXYZ"), contentsOf(stream));
    // A negative count is refused before anything is touched, as the unchanged contents show.
    EXPECT_THROW(stream->writeFully("x", -1), CInvalidArgError);
    EXPECT_EQ(bytesOf("AXYZ"), contentsOf(stream));
}

TEST(MemoryIOStreamTest, WritingItsOwnBytesCopiesThemAlsoWhenTheBlockMoves) {
    // Large enough that growing moves the block each time.
    for (size_t size : {size_t(10), size_t(64 << 10), size_t(8 << 20)}) {
        const Bytes data = patterned(size);
        P<CMemoryIOStream> stream = memoryStreamOf(data);
        stream->seekFromEnd(0);
        P<IMemoryBlock> block = stream->getMemoryBlock();
        // The source address is taken before the stream grows. If growing moves the block, that
        // address is stale, and the stream must still copy the right bytes.
        stream->writeFully(block->getData(), static_cast<int>(size));
        Bytes twice = data;
        twice.insert(twice.end(), data.begin(), data.end());
        EXPECT_TRUE(twice == contentsOf(stream)) << size;

        // Overlapping ranges, both ways, past the end.
        stream = memoryStreamOf(data);
        stream->seek(static_cast<int64_t>(size / 2));
        // The target range starts inside the source range. For size 10, bytes 0 to 4 stay and
        // bytes 0 to 9 follow them, 15 in all. A plain copy from front to back would read bytes it
        // had already replaced.
        stream->writeFully(stream->getMemoryBlock()->getData(), static_cast<int>(size));
        Bytes shifted(data.begin(), data.begin() + size / 2);
        shifted.insert(shifted.end(), data.begin(), data.end());
        EXPECT_TRUE(shifted == contentsOf(stream)) << size;

        stream = memoryStreamOf(data);
        // Here the bytes move towards the front by one and the size stays the same, so a copy from
        // back to front would be the wrong order.
        stream->writeFully(stream->getMemoryBlock()->getData() + 1, static_cast<int>(size - 1));
        Bytes back(data.begin() + 1, data.end());
        // The last byte is not overwritten and so appears twice: for size 10 the result is bytes 1
        // to 9, then byte 9 again.
        back.push_back(data.back());
        EXPECT_TRUE(back == contentsOf(stream)) << size;
    }
}

TEST(MemoryIOStreamTest, SeeksOnlyWithinItsBytes) {
    P<CMemoryIOStream> stream = memoryStreamOf(bytesOf("ABCDE"));
    // The size itself is a valid position, the end. One more is not.
    stream->seek(5);
    EXPECT_TRUE(stream->isEndOfStream());
    // The last value is zero in its low 32 bits, so a stream that cut the position down to an int
    // would wrongly accept it as 0.
    for (int64_t bad : {int64_t(6), int64_t(-1), int64_t(1) << 40}) {
        try {
            stream->seek(bad);
            FAIL() << "seek " << bad << " was accepted";
        } catch (const CInvalidArgError& error) {
            EXPECT_EQ("An invalid argument was passed to method 'unspecified method' of '': unspecified argument",
                      descriptionOf(error));
        }
        // A refused seek leaves the position where it was.
        EXPECT_EQ(5, stream->getPosition());
    }
    // Offsets from the end are added to the size: 5 - 2 is 3. A positive one would lie outside and
    // is refused below.
    stream->seekFromEnd(-2);
    EXPECT_EQ(3, stream->getPosition());
    stream->seekFromCurrent(-3);
    EXPECT_EQ(0, stream->getPosition());
    EXPECT_THROW(stream->seekFromCurrent(-1), CInvalidArgError);
    EXPECT_THROW(stream->seekFromEnd(1), CInvalidArgError);
    EXPECT_EQ(0, stream->getPosition());
}

TEST(MemoryIOStreamTest, SkipsNeverPastTheEndNorBackwards) {
    P<CMemoryIOStream> stream = memoryStreamOf(bytesOf("ABCDEF"));
    EXPECT_EQ(2, stream->skip(2));
    // A negative skip answers 0 and does not move back, unlike a negative seekFromCurrent.
    EXPECT_EQ(0, stream->skip(-2));
    EXPECT_EQ(0, stream->skipSome(-100));
    EXPECT_EQ(2, stream->getPosition());
    // A negative count has nothing left to fulfil, so even the strict form does not raise.
    stream->skipFully(-1);
    EXPECT_EQ(2, stream->getPosition());
    EXPECT_EQ(4, stream->skip(100));
    EXPECT_EQ(6, stream->getPosition());
    EXPECT_EQ(0, stream->skip(1));

    stream->seek(4);
    // Two bytes are left of the three wanted.
    EXPECT_THROW(stream->skipFully(3), CEndOfStreamError);
    EXPECT_EQ(6, stream->getPosition());  // what there was is skipped
}

TEST(MemoryIOStreamTest, AShortReadFullyConsumesWhatThereWas) {
    P<CMemoryIOStream> stream = memoryStreamOf(bytesOf("ABCDEF"));
    stream->seek(2);
    // The zeros end the string after the four bytes that were delivered.
    char buffer[10] = {};
    EXPECT_THROW(stream->readFully(buffer, 10), CEndOfStreamError);
    EXPECT_EQ(std::string("CDEF"), std::string(buffer));
    EXPECT_TRUE(stream->isEndOfStream());
    // A negative count reads nothing and raises nothing, whereas writeFully refuses one.
    EXPECT_EQ(0, stream->read(buffer, -3));
}

TEST(MemoryIOStreamTest, ResetReturnsToTheMarkedPosition) {
    P<CMemoryIOStream> stream = memoryStreamOf(bytesOf("ABCDEF"));
    stream->seek(2);
    P<IStreamMarker> marker = stream->mark();
    EXPECT_EQ(bytesOf("CDEF"), readRest(stream));
    // The marker belongs to position 2, so the second read gives the same bytes as the first.
    stream->reset(marker);
    EXPECT_EQ(bytesOf("CDEF"), readRest(stream));

    // Any memory stream's marker is accepted: it holds a position.
    P<CMemoryIOStream> other = memoryStreamOf(bytesOf("xyz"));
    other->seek(1);
    stream->reset(other->mark());
    EXPECT_EQ(1, stream->getPosition());

    // A marker of a foreign class fails in the cast and a null one as an argument. Neither moves
    // the position.
    EXPECT_THROW(stream->reset(New<CForeignMarker>()), CCastError);
    EXPECT_THROW(stream->reset(nullptr), CInvalidArgError);
    EXPECT_EQ(1, stream->getPosition());
    // A marker beyond the size of a stream that shrank is refused like any bad position.
    stream->seek(6);
    P<IStreamMarker> atEnd = stream->mark();
    // Clearing leaves a size of 0, so the marked position 6 now lies past the end.
    stream->clear();
    EXPECT_THROW(stream->reset(atEnd), CInvalidArgError);
}

TEST(MemoryIOStreamTest, AClosedStreamAnswersQuestionsButRefusesWork) {
    P<CMemoryIOStream> stream = memoryStreamOf(bytesOf("ABC"));
    // Taken while the stream is open, since mark is one of the calls refused after closing.
    P<IStreamMarker> marker = stream->mark();
    stream->close();
    EXPECT_TRUE(stream->isClosed());
    EXPECT_EQ(3, stream->getSize());
    EXPECT_EQ(0, stream->getPosition());
    EXPECT_FALSE(stream->isEndOfStream());
    EXPECT_EQ(3, stream->getMemoryBlock()->getSize());
    // Closing a second time raises nothing.
    stream->close();

    char buffer[4];
    // The lambdas refer to the stream, marker and buffer of this test and run only in the loop
    // below. The names tell which operation failed.
    const std::vector<std::pair<const char*, std::function<void()>>> refused = {
        {"read", [&] { stream->read(buffer, 1); }},
        {"readSome", [&] { stream->readSome(buffer, 1); }},
        {"readFully", [&] { stream->readFully(buffer, 1); }},
        {"skip", [&] { stream->skip(1); }},
        {"skipFully", [&] { stream->skipFully(1); }},
        {"write", [&] { stream->write("x", 1); }},
        {"writeFully", [&] { stream->writeFully("x", 1); }},
        {"flush", [&] { stream->flush(); }},
        {"mark", [&] { stream->mark(); }},
        {"reset", [&] { stream->reset(marker); }},
        {"seek", [&] { stream->seek(0); }},
        {"seekFromEnd", [&] { stream->seekFromEnd(0); }},
        {"seekFromCurrent", [&] { stream->seekFromCurrent(0); }},
    };
    for (const auto& operation : refused) {
        try {
            operation.second();
            // ADD_FAILURE records the failure and goes on, so the remaining operations are still
            // tried. FAIL would leave the test here.
            ADD_FAILURE() << operation.first << " worked on a closed stream";
        } catch (const CStreamClosedError& error) {
            EXPECT_EQ("The stream has been closed.", descriptionOf(error)) << operation.first;
        }
    }
    // clear does not look at the flag.
    stream->clear();
    EXPECT_EQ(0, stream->getSize());
}

TEST(MemoryIOStreamTest, ClearEmptiesTheBlockButKeepsIt) {
    P<CMemoryIOStream> stream = memoryStreamOf(patterned(100));
    // A position of 50 would lie outside the emptied stream, so clear has to take it back to 0.
    stream->seek(50);
    P<IMemoryBlock> block = stream->getMemoryBlock();
    stream->clear();
    EXPECT_EQ(block.get(), stream->getMemoryBlock().get());
    EXPECT_EQ(0, stream->getSize());
    EXPECT_EQ(0, stream->getPosition());
    // The capacity remains, so later writes can reuse the memory.
    EXPECT_EQ(100, block->getCapacity());
}

TEST(MemoryIOStreamTest, RoundTripsEmptyOneByteAndLargeData) {
    for (size_t size : {size_t(0), size_t(1), size_t(3 << 20)}) {
        const Bytes data = patterned(size);
        P<CMemoryIOStream> stream = New<CMemoryIOStream>();
        // Odd pieces for writing, other ones for reading.
        for (size_t at = 0; at < size; at += 7777)
            stream->writeFully(data.data() + at, static_cast<int>(std::min<size_t>(7777, size - at)));
        EXPECT_EQ(static_cast<int64_t>(size), stream->getSize());
        // Writing left the position at the end.
        stream->seek(0);
        // Pieces of 4093 bytes cut the data at other places than the writes of 7777 did. For size
        // 0 nothing was written and nothing comes back.
        EXPECT_EQ(data, readRest(stream, 4093)) << size;
        EXPECT_TRUE(stream->isEndOfStream());
    }
}

// Two threads append records of four equal bytes; each write is atomic, so no record is torn.
class CConcurrentWriter : public CObject {
public:
    // Takes a plain pointer and holds no reference, so the stream must outlive the running thread.
    CConcurrentWriter(CMemoryIOStream* stream, uint8_t value) : m_stream(stream), m_value(value) {}
    void run() {
        // Four equal bytes make a torn record visible: a mixture of 1 and 2 within one group of
        // four means that two writes ran into each other.
        const uint8_t record[4] = {m_value, m_value, m_value, m_value};
        for (int i = 0; i < 2000; ++i)
            m_stream->writeFully(record, 4);
    }

private:
    CMemoryIOStream* m_stream;
    uint8_t m_value;
};

TEST(MemoryIOStreamTest, WritesFromTwoThreadsDoNotTear) {
    P<CMemoryIOStream> stream = New<CMemoryIOStream>();
    P<CConcurrentWriter> first = New<CConcurrentWriter>(stream.get(), uint8_t(1));
    P<CConcurrentWriter> second = New<CConcurrentWriter>(stream.get(), uint8_t(2));
    // The delegates get plain pointers to the writers, which the test's own references keep alive
    // until both threads are joined.
    P<IThread> a = getGlobal<IThreadManager>()->createThread(CDelegate(first.get(), &CConcurrentWriter::run));
    P<IThread> b = getGlobal<IThreadManager>()->createThread(CDelegate(second.get(), &CConcurrentWriter::run));
    a->join(0);
    b->join(0);
    // Read only after both joins, when no writer is running any more.
    const Bytes bytes = contentsOf(stream);
    // Two writers with 2000 records of 4 bytes make 16000. This must hold before the loop, which
    // reads four bytes at a time without checking the end.
    ASSERT_EQ(16000u, bytes.size());
    int ones = 0;
    for (size_t i = 0; i < bytes.size(); i += 4) {
        // The order in which the records of the two threads follow each other is left open. Only
        // the equality inside a record counts.
        EXPECT_TRUE(bytes[i] == bytes[i + 1] && bytes[i] == bytes[i + 2] && bytes[i] == bytes[i + 3]) << i;
        ones += bytes[i] == 1;
    }
    EXPECT_EQ(2000, ones);
}

}  // namespace
}  // namespace kavu
