/*
 * Checks how copyTo and copyFrom move bytes between streams: in what portions they ask the source,
 * when they wait and what makes them stop. The source is a CRecordingInStream, whose asked and got
 * lists show the reads a copy made, and a CMemoryIOStream takes the bytes for comparison.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include "core/errors/CInvalidArgError.h"
#include "core/object/New.h"
#include "data/stream/CMemoryIOStream.h"
#include "tests/data/stream/StreamTestSupport.h"

namespace kavu {
namespace {

using test::CCountingCancellation;
using test::contentsOf;
using test::CRecordingInStream;
using test::patterned;

TEST(StreamCopyTest, CopyToOfAnEmptyStreamWritesNothing) {
    P<CRecordingInStream> source = New<CRecordingInStream>(test::Bytes(), 4096);
    P<CMemoryIOStream> target = New<CMemoryIOStream>();
    source->copyTo(target, nullptr, 4096, nullptr);
    // The copy looks for the end of the source before its first read, so not even one empty read
    // is recorded.
    EXPECT_TRUE(source->asked.empty());
    EXPECT_EQ(0, target->getSize());
}

TEST(StreamCopyTest, CopyToReadsWithTheBufferSizeAndWritesEveryRead) {
    const test::Bytes data = patterned(10000);
    P<CRecordingInStream> source = New<CRecordingInStream>(data, 3000);
    P<CMemoryIOStream> target = New<CMemoryIOStream>();
    source->copyTo(target, nullptr, 4096, nullptr);
    // The source gives at most 3000 bytes a time, so the reads bring 3000, 3000, 3000 and 1000.
    // The copy still asks for the full 4096 each time and makes no fifth read once the end is
    // reached.
    EXPECT_EQ((std::vector<int>{4096, 4096, 4096, 4096}), source->asked);
    EXPECT_EQ(data, contentsOf(target));

    // The caller's buffer is used as it is.
    char buffer[512];
    P<CRecordingInStream> again = New<CRecordingInStream>(data, 10000);
    P<CMemoryIOStream> copy = New<CMemoryIOStream>();
    again->copyTo(copy, buffer, 512, nullptr);
    // 19 reads of 512 bytes bring 9728, and the twentieth brings the remaining 272.
    EXPECT_EQ(20u, again->asked.size());
    EXPECT_EQ(data, contentsOf(copy));
}

TEST(StreamCopyTest, CopyFromReadsInBlocksOfTheBufferSize) {
    P<CRecordingInStream> source = New<CRecordingInStream>(patterned(3000), 100000);
    P<CMemoryIOStream> target = New<CMemoryIOStream>();
    target->copyFrom(source, nullptr, 1024, nullptr);
    // Two full blocks make 2048 bytes and 952 remain. No 0 follows, so the copy ends without a
    // further read.
    EXPECT_EQ((std::vector<int>{1024, 1024, 952}), source->got);
    EXPECT_EQ(patterned(3000), contentsOf(target));
}

TEST(StreamCopyTest, CopyFromWaitsForASourceThatHasNothingYet) {
    P<CRecordingInStream> source = New<CRecordingInStream>(patterned(10), 100);
    source->emptyReads = 2;
    P<CMemoryIOStream> target = New<CMemoryIOStream>();
    const DWORD start = GetTickCount();
    target->copyFrom(source, nullptr, 64, nullptr);
    // Unsigned subtraction gives the right span even if the tick count wraps to 0 in between.
    const DWORD waited = GetTickCount() - start;
    // Two empty reads, each followed by a pause of 100 ms; the bound is loose for busy machines.
    EXPECT_GE(waited, 150u);
    EXPECT_EQ((std::vector<int>{0, 0, 10}), source->got);
    EXPECT_EQ(patterned(10), contentsOf(target));
}

TEST(StreamCopyTest, ACancellationStopsBothCopies) {
    P<CRecordingInStream> source = New<CRecordingInStream>(patterned(1000), 1000);
    P<CMemoryIOStream> target = New<CMemoryIOStream>();
    P<CCountingCancellation> cancel = New<CCountingCancellation>(2);
    source->copyTo(target, nullptr, 100, cancel);
    // The cancellation is asked before each block: two questions pass with 100 bytes each, and the
    // third stops the copy with 800 bytes unread.
    EXPECT_EQ(200, target->getSize());

    // A source that never has anything ends only through the cancellation.
    P<CRecordingInStream> silent = New<CRecordingInStream>(patterned(10), 10);
    silent->emptyReads = 1000000;
    P<CCountingCancellation> stop = New<CCountingCancellation>(1);
    target->copyFrom(silent, nullptr, 100, stop);
    // The first question passes and one read returns nothing; the second question ends the copy,
    // so the waiting loop must ask too.
    EXPECT_EQ(1u, silent->asked.size());
}

TEST(StreamCopyTest, ABufferSizeBelowOneIsRefused) {
    P<CRecordingInStream> source = New<CRecordingInStream>(patterned(10), 10);
    P<CMemoryIOStream> target = New<CMemoryIOStream>();
    EXPECT_THROW(source->copyTo(target, nullptr, 0, nullptr), CInvalidArgError);
    EXPECT_THROW(target->copyFrom(source, nullptr, -1, nullptr), CInvalidArgError);
    // The size is checked before the source is touched, so a refused copy consumes nothing.
    EXPECT_TRUE(source->asked.empty());
}

}  // namespace
}  // namespace kavu
