// Files a parser meets in the wild or from a hostile source: each must give subtitles or a framework
// error with a text, never a crash, a hang or another kind of exception.
#include "subtitle/srt/CSrtSubtitleParser.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/errors/CException.h"
#include "core/object/Cast.h"
#include "core/object/New.h"
#include "subtitle/srt/CSrtSubtitle.h"
#include "tests/support/StringText.h"
#include "tests/support/TempFolder.h"

namespace subtitle {
namespace srt {
namespace {

// The tests alter this block by searching for "Hello" and the first comma, so both must stay in
// place.
const std::string kBlock = "1\r\n00:00:01,000 --> 00:00:02,500\r\n<i>Hello</i>\r\nWorld\r\n\r\n";

// After a framework error, parsed stays false, count stays 0 and error holds the description.
struct Outcome {
    bool parsed = false;
    int count = 0;
    std::string error;
};

// Many tests ignore the returned outcome, because the checks inside parse already fail the test on
// a bad element or a wrong kind of error.
class MalformedCorpus : public ::testing::Test {
protected:
    Outcome parse(const std::string& bytes, const std::string& name) {
        Outcome outcome;
        try {
            m_files.write(L"corpus.srt", bytes);
            kavu::P<kavu::IArray> subtitles = kavu::New<CSrtSubtitleParser>(m_files.uriOf(L"corpus.srt"))->parse();
            // Set once parsing has returned, so an error leaves it false.
            outcome.parsed = true;
            outcome.count = subtitles->getCount();
            for (int i = 0; i < outcome.count; ++i)
                EXPECT_NE(kavu::cast<ISubtitle>(subtitles->getAt(i)), nullptr) << name;
        } catch (const kavu::CException& error) {
            outcome.error = kavu::test::textOf(error.getDescription());
            EXPECT_FALSE(outcome.error.empty()) << name;
            EXPECT_FALSE(error.getTitle()->isEmpty()) << name;
        } catch (const std::exception& error) {
            // Anything not derived from either caught type passes through to GoogleTest.
            ADD_FAILURE() << name << ": not a framework error: " << error.what();
        }
        return outcome;
    }

    kavu::test::TempFolder m_files;
};

TEST_F(MalformedCorpus, BinaryGarbageAndNulBytes) {
    std::mt19937 rng(4103);
    for (int round = 0; round < 8; ++round) {
        // The step is odd, so the lengths alternate between even and odd: 4096, 12015 and so on.
        // Half of them therefore cannot be whole 16-bit units.
        std::string garbage(4096 + round * 7919, '\0');
        for (char& c : garbage)
            c = static_cast<char>(rng());
        parse(garbage, "garbage " + std::to_string(round));
    }
    parse(std::string(65536, '\0'), "NUL bytes only");

    std::string withNuls = kBlock;
    // The count constructor is needed, as a literal converted to a string would stop at its first
    // NUL. The NULs land inside the tag pair and must not end the line or the block.
    withNuls.insert(kBlock.find("Hello"), std::string(3, '\0'));
    Outcome inText = parse(withNuls, "NULs in the text");
    EXPECT_TRUE(inText.parsed);
    EXPECT_EQ(inText.count, 1);
    // The rest of the block starts at its CR, so the first line is the digit followed by a NUL,
    // which is not accepted as a blank.
    EXPECT_EQ(parse(std::string("1\0", 2) + kBlock.substr(1), "NUL after the number").error,
              "could not parse index in line 1 ");
    std::string inTime = kBlock;
    inTime[kBlock.find(',')] = '\0';
    EXPECT_EQ(parse(inTime, "NUL in the timestamp").error, "could not parse timestamp in line 2 ");
}

TEST_F(MalformedCorpus, HugeNumbersAndMegabyteLines) {
    const std::string digits(1 << 20, '9');
    Outcome index = parse(digits + "\n00:00:01,000 --> 00:00:02,000\nA\n", "1 MB index");
    EXPECT_TRUE(index.parsed);
    EXPECT_EQ(index.count, 1);
    // Runs this long fit no integer type, so the test asks just that parsing succeeds and says
    // nothing about the times.
    Outcome times = parse("1\n" + digits + ":" + digits + ":1," + digits + " --> 0:0:2,0\nA\n", "1 MB time runs");
    EXPECT_TRUE(times.parsed);

    // Each dash could begin an arrow, so a search that rescans the run from every dash would take
    // quadratic time.
    EXPECT_EQ(parse("1\n00:00:01,000 " + std::string(1 << 20, '-') + "\nA\n", "1 MB without an arrow").error,
              "could not parse timestamp in line 2 ");
    Outcome arrows =
        parse("1\n00:00:01,000 " + std::string(1 << 20, '>') + "-->" + std::string(1 << 20, ':') + "0:0:2,0\nA\n",
              "2 MB timestamp line");
    EXPECT_TRUE(arrows.parsed);

    std::string tags;
    // Each round adds 20 characters, so 52,429 rounds give 1,048,580. The mix of stray brackets
    // and an extra closing tag leaves many ways to pair them.
    while (tags.size() < (1u << 20))
        tags += "<i>a < b > c</i></b>";
    Outcome text = parse("1\n00:00:01,000 --> 00:00:02,000\n" + tags + "\n" + tags + "\n", "two 1 MB text lines");
    EXPECT_TRUE(text.parsed);
    EXPECT_EQ(text.count, 1);
    EXPECT_EQ(parse(std::string(1 << 20, ' ') + "\n", "1 MB of spaces as the index").error,
              "could not parse index in line 1 ");
}

TEST_F(MalformedCorpus, AHundredThousandBlocks) {
    std::string file;
    // The seconds are not padded, so this also covers one-digit fields: block 61 starts at
    // "00:00:1,000".
    for (int i = 1; i <= 100000; ++i)
        file += std::to_string(i) + "\r\n00:00:" + std::to_string(i % 60) + ",000 --> 00:00:" + std::to_string(i % 60) +
                ",500\r\nLine " + std::to_string(i) + "\r\n\r\n";
    Outcome outcome = parse(file, "100,000 blocks");
    EXPECT_TRUE(outcome.parsed);
    EXPECT_EQ(outcome.count, 100000);

    // One block of 100,000 text lines.
    std::string lines = "1\n00:00:01,000 --> 00:00:02,000\n";
    // No empty line comes between them, so all the lines belong to a single subtitle.
    for (int i = 0; i < 100000; ++i)
        lines += "text line\n";
    Outcome block = parse(lines, "100,000 text lines");
    EXPECT_TRUE(block.parsed);
    EXPECT_EQ(block.count, 1);
}

TEST_F(MalformedCorpus, EveryTruncation) {
    const std::string file = kBlock + "2\r\n00:00:03,000 --> 00:00:04,000\r\n\xC3\xA9t\xC3\xA9\r\n";
    for (const std::string& prefix : {std::string(), std::string("\xEF\xBB\xBF")}) {
        const std::string whole = prefix + file;
        // Both ends are included, from the empty file to the whole one. Cuts also fall inside the
        // byte order mark, between CR and LF and inside the two-byte characters.
        for (size_t length = 0; length <= whole.size(); ++length)
            parse(whole.substr(0, length), "cut at " + std::to_string(length));
    }
}

TEST_F(MalformedCorpus, EveryByteOrderMark) {
    // Marks that contain NUL bytes need an explicit length, or the string would be cut short.
    const std::string marks[] = {
        "\xEF\xBB\xBF",                  // UTF-8
        "\xFF\xFE",                      // UTF-16 LE
        "\xFE\xFF",                      // UTF-16 BE
        std::string("\xFF\xFE\0\0", 4),  // UTF-32 LE
        std::string("\0\0\xFE\xFF", 4),  // UTF-32 BE
        "\x2B\x2F\x76\x38",              // UTF-7
        "\xF7\x64\x4C",                  // UTF-1
        "\xDD\x73\x66\x73",              // UTF-EBCDIC
        "\x0E\xFE\xFF",                  // SCSU
        "\xFB\xEE\x28",                  // BOCU-1
        "\x84\x31\x95\x33",              // GB18030
    };
    const std::wstring text = L"1\r\n00:00:01,000 --> 00:00:02,500\r\nHello\r\n";
    for (const std::string& mark : marks) {
        // The mark alone, with ASCII after it, and with the text in each of the wide forms after it.
        parse(mark, "mark alone");
        // Copying by iterators narrows each wide character to one byte, which loses nothing
        // because the text is ASCII.
        parse(mark + std::string(text.begin(), text.end()), "mark and ASCII");
        for (int width : {2, 4}) {
            for (bool bigEndian : {false, true}) {
                std::string body;
                for (wchar_t c : text) {
                    for (int b = 0; b < width; ++b) {
                        // Gives the position of the byte to write. For width 4 in big-endian order
                        // the shifts are 24, 16, 8 and 0; those of 16 and more write a zero, so
                        // "1" becomes 00 00 00 31.
                        const int shift = 8 * (bigEndian ? width - 1 - b : b);
                        body += static_cast<char>(shift < 16 ? (c >> shift) & 0xFF : 0);
                    }
                }
                parse(mark + body, "mark and wide text");
                // Dropping one byte leaves the final two-byte or four-byte unit incomplete.
                parse(mark + body.substr(0, body.size() - 1), "mark and wide text cut in a character");
            }
        }
    }
    // After the mark these bytes are "1" and a line feed in UTF-16 LE. A number line with nothing
    // after it still counts as one subtitle.
    Outcome utf16 = parse("\xFF\xFE" + std::string("1\0\n\0", 4), "UTF-16 number line");
    EXPECT_TRUE(utf16.parsed);
    EXPECT_EQ(utf16.count, 1);
}

}  // namespace
}  // namespace srt
}  // namespace subtitle
