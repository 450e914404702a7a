/*
 * Runs bytes through the base64 streams in both directions: a CBase64OutStream encodes into a
 * memory or string target, and a CBase64InStream decodes from a string or memory source. The
 * encoder keeps an incomplete group of three bytes to itself until it is closed or destroyed, so a
 * test must end it before comparing the whole text. Ending also adds one NUL, which the decoder
 * steps over. The failing target defined here shows that a flush cut short neither loses nor
 * repeats characters.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "core/errors/CEndOfStreamError.h"
#include "core/errors/CInvalidArgError.h"
#include "core/errors/CParseError.h"
#include "core/errors/CStreamError.h"
#include "core/memory/CMemoryManager.h"
#include "core/object/New.h"
#include "data/stream/CBase64InStream.h"
#include "data/stream/CBase64OutStream.h"
#include "data/stream/CStringInStream.h"
#include "data/stream/CStringOutStream.h"
#include "tests/data/stream/StreamTestSupport.h"

namespace kavu {
namespace {

using test::Bytes;
using test::bytesOf;
using test::contentsOf;
using test::patterned;
using test::readRest;

// The bytes a base64 out-stream writes for the data, once closed.
Bytes encodedText(const Bytes& data) {
    P<CMemoryIOStream> target = New<CMemoryIOStream>();
    P<CBase64OutStream> out = New<CBase64OutStream>(target);
    out->writeFully(data.data(), static_cast<int>(data.size()));
    // Without this the last one or two bytes and the NUL would still be in the encoder. It closes
    // the target too, so the bytes are collected from a closed memory stream.
    out->close();
    return contentsOf(target);
}

// Gives the expected form of an ended text. bytesOf leaves out the literal's terminator, so it is
// added by hand: "TQ" becomes three bytes, 'T', 'Q' and 0.
Bytes textWithNul(const char* text) {
    Bytes bytes = bytesOf(text);
    bytes.push_back(0);
    return bytes;
}

TEST(Base64OutStreamTest, WritesUnpaddedTextAndANul) {
    EXPECT_EQ(textWithNul("TWFu"), encodedText(bytesOf("Man")));
    // A rest of one byte makes two characters. 'M' is 01001101: 010011 is 19, 'T', and the
    // remaining 01 filled up with zeros is 010000, 16, 'Q'.
    EXPECT_EQ(textWithNul("TQ"), encodedText(bytesOf("M")));
    EXPECT_EQ(textWithNul("TWE"), encodedText(bytesOf("Ma")));
    EXPECT_EQ(textWithNul(""), encodedText(Bytes()));
    // Reaches both ends of the alphabet: the 24 bits split into 63, 62, 60 and 0, which are '/',
    // '+', '8' and 'A'.
    EXPECT_EQ(textWithNul("/+8A"), encodedText(Bytes{0xFF, 0xEF, 0x00}));

    // Over a string out-stream, as the icon factory uses it.
    P<CStringOutStream> text = New<CStringOutStream>(0);
    {
        // The inner block ends this stream by destruction, with no call of close, and the NUL must
        // still arrive.
        P<CBase64OutStream> out = New<CBase64OutStream>(text);
        out->write("Man", 3);
    }
    EXPECT_EQ(5, text->getSize());
    // A length of 5 takes in the literal's own terminator, so the NUL is compared along with the
    // four characters.
    EXPECT_EQ(std::string("TWFu", 5), std::string(String::toCodePage(text->getString()).narrowChars(), 5));
}

TEST(Base64OutStreamTest, FlushesMakeOneTextEndedOnceByCloseOrDestruction) {
    // Every split of the bytes by flushes gives the text of the whole.
    const Bytes whole = bytesOf("Hello, world!");
    // Both bounds are included, so the write before the flushes is empty at 0 and the one after
    // them is empty at 13.
    for (size_t first = 0; first <= whole.size(); ++first) {
        for (bool destroy : {false, true}) {
            P<CMemoryIOStream> target = New<CMemoryIOStream>();
            {
                P<CBase64OutStream> out = New<CBase64OutStream>(target);
                out->write(whole.data(), static_cast<int>(first));
                out->flush();
                // The second flush finds no new whole group. With first at 5, one group has gone
                // out as 4 characters and 2 bytes stay behind.
                out->flush();
                // A flush sends whole groups of three bytes only, and no NUL.
                EXPECT_EQ(static_cast<int64_t>(first / 3 * 4), target->getSize()) << first;
                out->write(whole.data() + first, static_cast<int>(whole.size() - first));
                if (!destroy)
                    out->close();
            }
            // The 13 bytes make 18 characters: 16 from four whole groups and 2 from the last byte.
            EXPECT_EQ(textWithNul("SGVsbG8sIHdvcmxkIQ"), contentsOf(target)) << first << destroy;
        }
    }
    // Closing writes the last piece; destruction after it adds nothing.
    P<CMemoryIOStream> target = New<CMemoryIOStream>();
    {
        P<CBase64OutStream> out = New<CBase64OutStream>(target);
        out->write("Ma", 2);
        out->close();
        EXPECT_TRUE(target->isClosed());
    }
    EXPECT_EQ(textWithNul("TWE"), contentsOf(target));
}

// A target like a full disk: it takes what room it has, then fails; given more room it works again.
class CFillingOutStream : public CObject, public virtual IOutStream {
public:
    // Bytes the target still accepts. A test raises it after a failure to let the same stream go
    // on.
    int room = 0;
    P<CMemoryIOStream> taken = New<CMemoryIOStream>();

    int64_t getPosition() override { return taken->getPosition(); }
    int64_t getSize() override { return taken->getSize(); }
    bool isClosed() override { return false; }
    // Closing does nothing and isClosed stays false, so the encoder can end its text without
    // affecting what the target holds.
    void close() override {}
    P<IURI> getURI() override { return nullptr; }
    void writeFully(const void* data, int count) override {
        // What fits is stored and counted before the throw, so the position already includes it.
        // With room 1 and count 4, one byte is kept, room drops to 0 and the call fails.
        const int part = count < room ? count : room;
        taken->writeFully(data, part);
        room -= part;
        if (part < count)
            throw CStreamError(String("no room left"), nullptr);
    }
    int write(const void* data, int count) override {
        writeFully(data, count);
        return count;
    }
    void flush() override {}
};

TEST(Base64OutStreamTest, AFlushTheTargetTookPartOfSendsOnlyTheRestNextTime) {
    // These values stop the flush before each of the four characters of "TWFu". A room of 4 would
    // let it succeed.
    for (int room : {0, 1, 2, 3}) {
        SCOPED_TRACE(::testing::Message() << "room " << room);
        P<CFillingOutStream> target = New<CFillingOutStream>();
        target->room = room;
        P<CBase64OutStream> out = New<CBase64OutStream>(target);
        out->write("Man", 3);
        // Only the flush may throw: the write above has to keep its full group in the encoder.
        // With room 1 the target now holds 'T', and "WFu" must go out later.
        EXPECT_THROW(out->flush(), CStreamError);
        target->room = 100;
        out->write("M", 1);
        out->flush();
        // The lone "M" waits for more or for the end; what the target kept is not sent again.
        EXPECT_EQ(Bytes({'T', 'W', 'F', 'u'}), contentsOf(target->taken));
        out->close();
        Bytes expected = {'T', 'W', 'F', 'u'};
        const Bytes tail = textWithNul("TQ");
        expected.insert(expected.end(), tail.begin(), tail.end());
        EXPECT_EQ(expected, contentsOf(target->taken));
    }
}

TEST(Base64OutStreamTest, PassesTheStreamQuestionsToItsTarget) {
    P<CMemoryIOStream> target = New<CMemoryIOStream>();
    P<CBase64OutStream> out = New<CBase64OutStream>(target, New<CMemoryManager>(30));
    out->write("Man", 3);
    // The size is the target's and counts encoded characters, not bytes handed in: it is 0 while
    // "Man" is still held back, then 4 for those 3 bytes.
    EXPECT_EQ(0, out->getSize());
    out->flush();
    EXPECT_EQ(4, out->getSize());
    EXPECT_EQ(4, out->getPosition());
    out->close();
    EXPECT_TRUE(target->isClosed());
    EXPECT_TRUE(out->isClosed());
}

// A plain pointer carries no length, so the text ends at its first NUL. Tests that need NULs
// inside the text use a memory stream as source.
P<CBase64InStream> decoderOver(const char* text) {
    return New<CBase64InStream>(New<CStringInStream>(text));
}

TEST(Base64InStreamTest, DecodesUnpaddedText) {
    P<CBase64InStream> in = decoderOver("TWE");
    // The decoded length is not known in advance, and -1 says so. It stays -1 even after
    // everything has been read.
    EXPECT_EQ(-1, in->getSize());
    EXPECT_FALSE(in->isEndOfStream());
    EXPECT_EQ((Bytes{0x4D, 0x61}), readRest(in));
    EXPECT_TRUE(in->isEndOfStream());
    EXPECT_EQ(2, in->getPosition());
    EXPECT_EQ(-1, in->getSize());

    EXPECT_EQ(bytesOf("Man"), readRest(decoderOver("TWFu")));
    EXPECT_EQ(bytesOf("M"), readRest(decoderOver("TQ")));
    EXPECT_EQ(Bytes(), readRest(decoderOver("T")));  // a lone character carries no whole byte
    // The end is reported before any read, so the question itself has to look at the source.
    EXPECT_TRUE(decoderOver("")->isEndOfStream());
}

TEST(Base64InStreamTest, PiecesEndedByNulsReadAsOneText) {
    // Earlier writers ended the text of every flush with a NUL.
    P<CMemoryIOStream> source = test::memoryStreamOf(textWithNul("SGVsbG8sIA"));
    // A new memory stream stands at its start, where the second piece would overwrite the first
    // instead of following it.
    source->seekFromEnd(0);
    // The count of 9 covers eight characters and the literal's terminator. The first piece has ten
    // characters, so its last group is incomplete and the decoder must begin a new group after the
    // NUL.
    source->writeFully("d29ybGQh", 9);
    source->seek(0);
    P<CBase64InStream> in = New<CBase64InStream>(source);
    EXPECT_EQ(bytesOf("Hello, world!"), readRest(in));
    EXPECT_TRUE(in->isEndOfStream());
    // The two NULs in a row enclose an empty piece, which must not look like the end: "TWE" gives
    // "Ma" and "TQ" gives "M".
    const char twoNuls[] = {'T', 'W', 'E', 0, 0, 'T', 'Q', 0};
    P<CBase64InStream> spaced = New<CBase64InStream>(test::memoryStreamOf(Bytes(twoNuls, twoNuls + 8)));
    EXPECT_EQ(bytesOf("MaM"), readRest(spaced));
}

TEST(Base64InStreamTest, HugeCountsTakeNoMoreMemoryThanTheText) {
    P<CBase64InStream> in = decoderOver("TWFuTWFu");
    EXPECT_EQ(6, in->skip(INT_MAX));
    EXPECT_EQ(6, in->getPosition());
    EXPECT_EQ(0, decoderOver("")->skip(INT_MAX));
    char buffer[8];
    P<CBase64InStream> reading = decoderOver("TWFu");
    EXPECT_EQ(1, reading->read(buffer, 1));
    // One byte of the decoded three is gone, so a skip without limit finds two.
    EXPECT_EQ(2, reading->skip(INT_MAX));
}

TEST(Base64InStreamTest, PaddingIsAcceptedOnlyAtTheEnd) {
    EXPECT_EQ(bytesOf("M"), readRest(decoderOver("TQ==")));
    EXPECT_EQ(bytesOf("Ma"), readRest(decoderOver("TWE=")));
    char buffer[8];
    // The count of 8 is more than the text can yield, so the decoder is driven on to the
    // characters behind the padding.
    EXPECT_THROW(decoderOver("TQ==TWFu")->read(buffer, 8), CParseError);
    EXPECT_THROW(decoderOver("TQ=A")->read(buffer, 8), CParseError);
}

TEST(Base64InStreamTest, CharactersOutsideTheAlphabetDecodeWithoutHarm) {
    // Bytes of 0x80 and above must not index past the decoding table.
    const char text[] = {'\xFF', '\x80', 'T', '!', 0};
    // Four characters make three bytes whatever values the foreign ones get, so just the length is
    // checked.
    EXPECT_EQ(3u, readRest(decoderOver(text)).size());
}

TEST(Base64InStreamTest, ReadFullyRaisesWhenTooFewBytesAreLeft) {
    P<CBase64InStream> in = decoderOver("TWE");
    // Zeros behind the delivered bytes let the buffer be compared as a C string after the failed
    // call.
    char buffer[10] = {};
    EXPECT_THROW(in->readFully(buffer, 10), CEndOfStreamError);
    EXPECT_EQ(std::string("Ma"), std::string(buffer));
    EXPECT_EQ(2, in->getPosition());
}

TEST(Base64InStreamTest, SkipsCountTowardsThePosition) {
    P<CBase64InStream> in = decoderOver("TWFuTWFu");
    // Four bytes end inside the second group: "Man" and 'M' are skipped, and "an" has to be kept
    // for the next read.
    EXPECT_EQ(4, in->skip(4));
    EXPECT_EQ(4, in->getPosition());
    EXPECT_EQ(bytesOf("an"), readRest(in));
    EXPECT_EQ(0, in->skip(5));
    EXPECT_EQ(0, decoderOver("TWFu")->skip(-1));
}

TEST(Base64StreamsTest, RoundTripsEmptyOneByteAndLargeData) {
    // 3 MiB: more than the first buffer of 1 MiB on both sides.
    for (size_t size : {size_t(0), size_t(1), size_t(2), size_t(3), size_t(3 << 20)}) {
        const Bytes data = patterned(size);
        P<CMemoryIOStream> text = test::memoryStreamOf(encodedText(data));
        // Rounds the bits up to whole characters and adds the NUL: size 1 gives 13 / 6 = 2, plus 1
        // is 3, and size 0 gives just the NUL.
        EXPECT_EQ(static_cast<int64_t>((size * 8 + 5) / 6 + 1), text->getSize());
        P<CBase64InStream> in = New<CBase64InStream>(text);
        // 100000 is not a multiple of three, so reads end in the middle of groups.
        EXPECT_EQ(data, readRest(in, 100000)) << size;
        EXPECT_TRUE(in->isEndOfStream());
    }
}

TEST(Base64StreamsTest, ANullStreamIsRefused) {
    EXPECT_THROW(New<CBase64InStream>(nullptr), CInvalidArgError);
    EXPECT_THROW(New<CBase64OutStream>(nullptr), CInvalidArgError);
}

}  // namespace
}  // namespace kavu
