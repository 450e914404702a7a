/*
 * Checks the in-stream that serves the bytes of a text and the out-stream that gathers written
 * bytes into a string, first each alone and then back to back. The reading tests look at a local
 * buffer or at what readRest drains from the stream. The writing tests look at getString, which
 * may be called between writes and does not end the collecting.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/errors/CEndOfStreamError.h"
#include "core/errors/CStreamClosedError.h"
#include "core/object/New.h"
#include "data/stream/CStringInStream.h"
#include "data/stream/CStringOutStream.h"
#include "tests/data/stream/StreamTestSupport.h"
#include "tests/support/StringText.h"

namespace kavu {
namespace {

using kavu::test::narrow;

using test::Bytes;
using test::bytesOf;
using test::readRest;

TEST(StringInStreamTest, ReadsTheBytesOfANarrowText) {
    P<CStringInStream> stream = New<CStringInStream>("abc");
    EXPECT_EQ(3, stream->getSize());
    char buffer[5] = {};
    // The buffer is larger than the text, so read returns the 3 bytes it has instead of 5. The
    // zeros left in the buffer end the string compared below.
    EXPECT_EQ(3, stream->read(buffer, 5));
    EXPECT_EQ(std::string("abc"), buffer);
    EXPECT_TRUE(stream->isEndOfStream());
    EXPECT_EQ(nullptr, stream->getURI().get());
}

TEST(StringInStreamTest, ReadsAWideTextAsLittleEndianUnits) {
    P<CStringInStream> stream = New<CStringInStream>(L"ab\u20AC");
    EXPECT_EQ(6, stream->getSize());
    // Each unit gives its low byte first, so U+20AC becomes AC 20. The 6 bytes hold neither a byte
    // order mark nor a terminator.
    EXPECT_EQ((Bytes{0x61, 0x00, 0x62, 0x00, 0xAC, 0x20}), readRest(stream));
}

TEST(StringInStreamTest, AnEmptyTextIsAtItsEndAtOnce) {
    EXPECT_TRUE(New<CStringInStream>("")->isEndOfStream());
    EXPECT_TRUE(New<CStringInStream>(L"")->isEndOfStream());
    EXPECT_EQ(0, New<CStringInStream>(L"")->getSize());
}

TEST(StringInStreamTest, SkipsAndClosesLikeItsMemoryStream) {
    P<CStringInStream> stream = New<CStringInStream>("abcdef");
    EXPECT_EQ(2, stream->skip(2));
    EXPECT_EQ(2, stream->getPosition());
    char buffer[8];
    // The skip leaves 4 of the 6 bytes, so a demand for 8 has to throw.
    EXPECT_THROW(stream->readFully(buffer, 8), CEndOfStreamError);
    stream->close();
    EXPECT_TRUE(stream->isClosed());
    EXPECT_THROW(stream->read(buffer, 1), CStreamClosedError);
}

TEST(StringOutStreamTest, CollectsTheBytesWrittenAsAString) {
    P<CStringOutStream> stream = New<CStringOutStream>(0);
    EXPECT_EQ(0, stream->getSize());
    EXPECT_EQ("", narrow(stream->getString()));
    stream->writeFully("hi", 2);
    EXPECT_EQ(2, stream->getSize());
    EXPECT_EQ(2, stream->getPosition());
    EXPECT_EQ("hi", narrow(stream->getString()));
    stream->close();
    EXPECT_TRUE(stream->isClosed());
    // Closing does not stop the collecting: the later write is still accepted and lands behind
    // "hi".
    EXPECT_EQ(1, stream->write("!", 1));
    EXPECT_EQ("hi!", narrow(stream->getString()));
    EXPECT_EQ(nullptr, stream->getURI().get());
}

TEST(StringOutStreamTest, GrowsPastItsCapacityAndKeepsExactlyTheBytes) {
    P<CStringOutStream> stream = New<CStringOutStream>(4);
    std::string written;
    // The numbers 0 to 999 with their commas make 20 + 270 + 3600 = 3890 bytes, far more than the
    // 4 given at the start.
    for (int i = 0; i < 1000; ++i) {
        const std::string piece = std::to_string(i) + ",";
        stream->write(piece.data(), static_cast<int>(piece.size()));
        written += piece;
    }
    EXPECT_EQ(static_cast<int64_t>(written.size()), stream->getSize());
    EXPECT_EQ(written, narrow(stream->getString()));
}

TEST(StringStreamsTest, RoundTripThroughAStringOutStreamAndBack) {
    for (const std::string& text : {std::string(), std::string("x"), std::string(100000, 'q') + "end"}) {
        P<CStringOutStream> out = New<CStringOutStream>(0);
        out->writeFully(text.data(), static_cast<int>(text.size()));
        const String collected = out->getString();
        P<CStringInStream> in = New<CStringInStream>(String::toCodePage(collected).narrowChars());
        EXPECT_EQ(bytesOf(text), readRest(in)) << text.size();
    }
}

}  // namespace
}  // namespace kavu
