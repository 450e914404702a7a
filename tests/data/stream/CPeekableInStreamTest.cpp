/*
 * Checks a stream that can look ahead in its source without consuming what it sees. Peeked bytes
 * are kept and handed out first by later reads and skips, before the source is asked again.
 * Peeking has its own position, which runs ahead of the reading position until it is reset or the
 * peeked bytes are skipped. Searches count from the reading position and must leave the bytes
 * readable, also when they fail or are cancelled.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "core/errors/CEndOfStreamError.h"
#include "core/errors/CInvalidArgError.h"
#include "core/memory/CMemoryBlock.h"
#include "core/object/New.h"
#include "data/stream/CPeekableInStream.h"
#include "data/stream/CStringInStream.h"
#include "tests/data/stream/StreamTestSupport.h"

namespace kavu {
namespace {

using test::bytesOf;
using test::CCountingCancellation;
using test::CRecordingInStream;
using test::patterned;

P<CPeekableInStream> peekableOver(const char* text) {
    return New<CPeekableInStream>(New<CStringInStream>(text));
}

std::string peekText(IPeekableInStream* stream, int count) {
    std::string text(static_cast<size_t>(count), '\0');
    // The string is shortened to the count that peek returned, so a short result near the end
    // shows in the comparison. The peek position moves on with each call.
    text.resize(static_cast<size_t>(stream->peek(&text[0], count)));
    return text;
}

std::string readText(IInStream* stream, int count) {
    std::string text(static_cast<size_t>(count), '\0');
    text.resize(static_cast<size_t>(stream->read(&text[0], count)));
    return text;
}

// Answers the distance of the match from the reading position, or -1. The length comes from
// strlen, so a pattern cannot contain a NUL.
int64_t findText(IPeekableInStream* stream, const char* pattern, int maxLookAhead) {
    P<CMemoryBlock> block = New<CMemoryBlock>(static_cast<int32_t>(std::strlen(pattern)), pattern);
    return stream->find(block, maxLookAhead, nullptr);
}

TEST(PeekableInStreamTest, ReadsTakePeekedBytesFirst) {
    P<CPeekableInStream> stream = peekableOver("abcdef");
    EXPECT_EQ("abc", peekText(stream, 3));
    EXPECT_EQ("ab", readText(stream, 2));
    // 'c' is left over from the peek and "def" comes from the source, joined in one read.
    EXPECT_EQ("cdef", readText(stream, 4));
    EXPECT_TRUE(stream->isEndOfStream());
}

TEST(PeekableInStreamTest, PeeksContinueUntilResetOrSkipped) {
    P<CPeekableInStream> stream = peekableOver("abcdef");
    EXPECT_EQ("ab", peekText(stream, 2));
    EXPECT_EQ("cd", peekText(stream, 2));
    // Sends the peek position back to the reading position. Without it the next peek would give
    // "e".
    stream->resetPeek();
    EXPECT_EQ("a", peekText(stream, 1));

    P<CPeekableInStream> skipping = peekableOver("abcdef");
    EXPECT_EQ("ab", peekText(skipping, 2));
    // Consumes what was peeked, so reading goes on at 'c' and not at 'a'.
    skipping->skipPeeked();
    EXPECT_EQ("cdef", readText(skipping, 10));
}

TEST(PeekableInStreamTest, TheTwoPositionsCountPeekedBytesDifferently) {
    P<CPeekableInStream> stream = peekableOver("abcdef");
    // One object seen through two interfaces, whose getPosition calls answer differently: the
    // first includes peeked bytes, the second counts only those read.
    IPeekableInStream* peekable = stream.get();
    IInStream* in = stream.get();
    peekText(stream, 3);
    EXPECT_EQ(3, peekable->getPosition());
    EXPECT_EQ(0, in->getPosition());
    readText(stream, 1);
    EXPECT_EQ(1, in->getPosition());
    EXPECT_EQ(6, in->getSize());
}

TEST(PeekableInStreamTest, FindLooksAheadWithoutConsuming) {
    P<CPeekableInStream> stream = peekableOver("abcdef");
    EXPECT_EQ(2, findText(stream, "cd", 6));
    EXPECT_EQ("a", readText(stream, 1));
    EXPECT_EQ(-1, findText(stream, "xy", 6));
    EXPECT_EQ(-1, findText(stream, "ef", 3));  // "bcd" is all it may look at
    // The limit counts bytes from the reading position. After 'a' is read, 5 covers "bcdef", and
    // "ef" starts 3 bytes in.
    EXPECT_EQ(3, findText(stream, "ef", 5));
    EXPECT_EQ(-1, findText(stream, "fz", 10));  // the partial match at the end is not enough
    EXPECT_EQ("bcdef", readText(stream, 10));

    // A repeated first byte is tried again after a failed match.
    EXPECT_EQ(2, findText(peekableOver("abaabx"), "aab", 6));
    // The second 'a' breaks the first attempt but begins the right match, so it must be looked at
    // again.
    EXPECT_EQ(1, findText(peekableOver("aab"), "ab", 3));
}

TEST(PeekableInStreamTest, FindWithAHugeLookAheadWorksWithinWhatTheStreamHolds) {
    std::string text(200000, 'x');
    text += "needle";
    P<CPeekableInStream> stream = peekableOver(text.c_str());
    EXPECT_EQ("x", readText(stream, 1));
    // One of the 200000 filler bytes has been read, so the match lies 199999 ahead. The limit of
    // INT_MAX is no measure of the memory to use.
    EXPECT_EQ(199999, findText(stream, "needle", INT_MAX));
    EXPECT_EQ(-1, findText(stream, "absent", INT_MAX));
    // Neither the successful nor the failed search has lost a byte.
    EXPECT_EQ(text.substr(1), readText(stream, 300000));
}

TEST(PeekableInStreamTest, ACancellationEndsTheSearch) {
    P<CPeekableInStream> stream = peekableOver("xaxaxaxab");
    P<CMemoryBlock> pattern = New<CMemoryBlock>(2, "ab");
    P<CCountingCancellation> cancel = New<CCountingCancellation>(1);
    // The match lies at 7, within the 9 bytes allowed, so the -1 comes from the cancellation. The
    // same search without one finds it, and all bytes are still there to read.
    EXPECT_EQ(-1, stream->find(pattern, 9, cancel));
    EXPECT_EQ(7, stream->find(pattern, 9, nullptr));
    EXPECT_EQ("xaxaxaxab", readText(stream, 20));
}

TEST(PeekableInStreamTest, SkipsTakeFromTheLookAheadThenFromTheSource) {
    P<CPeekableInStream> stream = peekableOver("abcdef");
    peekText(stream, 3);
    // Three bytes come from the look-ahead and the fourth from the source.
    EXPECT_EQ(4, stream->skip(4));
    EXPECT_EQ("ef", readText(stream, 10));
    EXPECT_EQ(0, stream->skip(3));
    EXPECT_EQ(0, stream->skip(-3));
}

TEST(PeekableInStreamTest, ReadFullyAndReadSomeUseTheSourcesOwnForms) {
    P<CRecordingInStream> source = New<CRecordingInStream>(bytesOf("abcdef"), 100);
    P<CPeekableInStream> stream = New<CPeekableInStream>(source);
    char buffer[10] = {};
    peekText(stream, 2);
    // Two bytes are waiting and two are missing, which the source delivers in a single readSome
    // call.
    EXPECT_EQ(4, stream->readSome(buffer, 4));
    EXPECT_EQ(std::string("abcd"), std::string(buffer, 4));
    EXPECT_EQ(1, source->readSomeCalls);

    P<CPeekableInStream> strict = peekableOver("abcdef");
    peekText(strict, 2);
    // The text has six bytes. The two peeked ones count towards the seven asked for, but one is
    // still missing.
    EXPECT_THROW(strict->readFully(buffer, 7), CEndOfStreamError);
}

TEST(PeekableInStreamTest, PassesLargeDataThroughUnchanged) {
    const test::Bytes data = patterned(200000);
    P<CPeekableInStream> stream = New<CPeekableInStream>(test::memoryStreamOf(data));
    test::Bytes read;
    std::vector<uint8_t> buffer(5000);
    while (!stream->isEndOfStream()) {
        stream->peek(buffer.data(), 3000);
        // Makes the peek of the next round start at the reading position again. The peeked bytes
        // are not consumed, so the read below gets them once more.
        stream->resetPeek();
        // A read of 4999 after a peek of 3000 draws on both the look-ahead and the source. The
        // last one is shorter, so only n bytes are appended.
        const int n = stream->read(buffer.data(), 4999);
        read.insert(read.end(), buffer.begin(), buffer.begin() + n);
    }
    EXPECT_EQ(data, read);
}

TEST(PeekableInStreamTest, ANullSourceIsRefused) {
    EXPECT_THROW(New<CPeekableInStream>(nullptr), CInvalidArgError);
}

}  // namespace
}  // namespace kavu
