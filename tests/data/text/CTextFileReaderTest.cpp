/*
 * Checks how a text reader turns the bytes of a stream or a file into one text and then into
 * lines. Bytes are written out by hand or built by encode, handed to a CTextFileReader, and the
 * result is compared as code points through codePointsOf and linesOf. A leading mark picks the
 * decoder; the caller's encoding number counts where no mark is found. getText and getLineCount
 * cover the whole source, while readLine and readAll move a read position that rewind sets back.
 * Cases tied to a code page skip themselves in a process that has another one, and the Japanese
 * case starts this program again as a child.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/errors/CEndOfStreamError.h"
#include "core/errors/CException.h"
#include "core/errors/CFileAccessDeniedError.h"
#include "core/errors/CFileNotFoundError.h"
#include "core/errors/CInvalidArgError.h"
#include "core/object/New.h"
#include "core/text/ICharEncoding.h"
#include "data/stream/CMemoryIOStream.h"
#include "data/text/CStringLineTokenizerEnum.h"
#include "data/text/CTextFileReader.h"
#include "data/uri/CURI.h"
#include "tests/data/stream/StreamTestSupport.h"
#include "tests/data/stream/win32/TempFiles.h"
#include "tests/support/ChildProcess.h"

namespace kavu {
namespace {

using testing::Bytes;
using testing::narrowText;
using testing::TempFolder;

// The code points of a string, for comparisons that show what differs.
std::u32string codePointsOf(const String& text) {
    // nextChar advances the position while returning the character, so the loop needs no step of
    // its own. A surrogate pair comes out as one value: D83D DE00 gives 1F600. A null string gives
    // the same empty result as an empty one, so tests that care about the difference ask isNull
    // themselves.
    std::u32string result;
    IString::Position at;
    while (at.charIndex < text->getLength())
        result.push_back(static_cast<char32_t>(text->nextChar(at)));
    return result;
}

// The encoding number matters only for bytes without a mark, so cases that start with a mark can
// pass 0 whatever their encoding is.
P<CTextFileReader> readerOf(const Bytes& bytes, int defaultEncoding) {
    return New<CTextFileReader>(P<IInStream>(testing::memoryStreamOf(bytes)), defaultEncoding);
}

// Reads from the reader's current position and leaves it at the end, so a second call gives
// nothing until rewind is called.
std::vector<std::u32string> linesOf(ITextFileReader* reader) {
    std::vector<std::u32string> lines;
    while (reader->hasMoreLines())
        lines.push_back(codePointsOf(reader->readLine()));
    return lines;
}

// A run of breaks counts as one line end, whatever mix of CR and LF it holds, so blank lines
// inside a text vanish: "a\r\nb\n\nc" has three lines, not four. A run at the end adds no line,
// while a run at the start gives exactly one empty line, as "\n\nx" shows.
TEST(StringLineTokenizerEnumTest, LinesEndAtAnyRunOfBreaks) {
    struct Case {
        const wchar_t* text;
        std::vector<std::u32string> lines;
    };
    const Case cases[] = {
        {L"a\r\nb\n\nc", {U"a", U"b", U"c"}},
        {L"a\r\rb", {U"a", U"b"}},
        {L"a\n\rb\r", {U"a", U"b"}},
        {L"x\n", {U"x"}},
        {L"\n\nx", {U"", U"x"}},
        {L"", {}},
        {L"\r\n", {U""}},
    };
    for (const Case& c : cases) {
        P<CStringLineTokenizerEnum> lines = New<CStringLineTokenizerEnum>(String(c.text));
        std::vector<std::u32string> got;
        while (lines->hasMoreTokens())
            got.push_back(codePointsOf(lines->nextToken()));
        EXPECT_EQ(c.lines, got);
        // The tokens are used up at this point, so a count equal to the full number shows that
        // countTokens gives the total and not what is left.
        EXPECT_EQ(static_cast<int>(c.lines.size()), lines->countTokens());
        lines->rewind();
        EXPECT_EQ(!c.lines.empty(), lines->hasMoreTokens());
    }
    // Only a leading break gives the null line, and it is the null string, not an empty one.
    P<CStringLineTokenizerEnum> leading = New<CStringLineTokenizerEnum>(String(L"\nx"));
    // The table above can't show this, because codePointsOf gives the same empty result for both
    // kinds of string.
    EXPECT_TRUE(leading->nextToken()->isNull());
    EXPECT_FALSE(leading->nextToken()->isNull());
}

TEST(TextFileReaderTest, ServesLinesAndCountsThemAfresh) {
    // The count stays 3 after one line has been read, so it is a total and leaves the read
    // position alone.
    P<CTextFileReader> reader = readerOf(testing::bytesOf("a\r\nb\n\nc"), 0);
    EXPECT_EQ(3, reader->getLineCount());
    EXPECT_EQ(U"a", codePointsOf(reader->readLine()));
    EXPECT_EQ(3, reader->getLineCount());
    // readAll takes the lines that are left and joins them with a single "\n", so the blank line
    // of the source is lost here. getText below still returns the source with its original breaks,
    // even after lines have been read.
    EXPECT_EQ(U"b\nc", codePointsOf(reader->readAll()));
    EXPECT_FALSE(reader->hasMoreLines());
    EXPECT_EQ(U"", codePointsOf(reader->readAll()));
    reader->rewind();
    EXPECT_EQ(U"a", codePointsOf(reader->readLine()));
    EXPECT_EQ(U"a\r\nb\n\nc", codePointsOf(reader->getText()));

    // The null line from the leading breaks is counted, which makes two lines, but readAll gives
    // "x" with no "\n" before it: the null line adds neither text nor a separator.
    P<CTextFileReader> leading = readerOf(testing::bytesOf("\n\nx"), 0);
    EXPECT_EQ(2, leading->getLineCount());
    EXPECT_EQ(U"x", codePointsOf(leading->readAll()));
}

// Both separators, "\r\n" and "\n\n", are one run of breaks, so the expected text has a single
// "\n" between lines and none at either end.
TEST(TextFileReaderTest, ReadAllOfALargeTextJoinsEveryLine) {
    std::string text;
    std::u32string expected;
    for (int i = 0; i < 50000; ++i) {
        const std::string line = "line " + std::to_string(i);
        text += line + (i % 3 ? "\r\n" : "\n\n");
        if (i > 0)
            expected += U'\n';
        expected += std::u32string(line.begin(), line.end());
    }
    P<CTextFileReader> reader = readerOf(testing::bytesOf(text), 0);
    // The texts hold more than half a million characters. Comparing them inside EXPECT_TRUE keeps
    // a failure from printing both in full, as EXPECT_EQ would.
    EXPECT_TRUE(expected == codePointsOf(reader->readAll()));
}

TEST(TextFileReaderTest, ReadingPastTheLastLineRaises) {
    // The break after "x" ends the line and starts no new one, so the second readLine is already
    // past the end.
    P<CTextFileReader> reader = readerOf(testing::bytesOf("x\n"), 0);
    EXPECT_EQ(U"x", codePointsOf(reader->readLine()));
    EXPECT_FALSE(reader->hasMoreLines());
    try {
        reader->readLine();
        FAIL() << "a line came after the last";
    } catch (const CException& error) {
        EXPECT_EQ("Error readline. No more lines to read", narrowText(error.getDescription()));
        EXPECT_TRUE(error.getTitle()->isNull());
    }
}

// Null counts as empty too, so a caller that asks only isEmpty needs no separate check for null.
TEST(TextFileReaderTest, AnEmptySourceHasTheNullText) {
    P<CTextFileReader> reader = readerOf(Bytes(), 0);
    EXPECT_TRUE(reader->getText()->isNull());
    EXPECT_TRUE(reader->getText()->isEmpty());
    EXPECT_FALSE(reader->hasMoreLines());
    EXPECT_EQ(0, reader->getLineCount());
}

// The mark must be cut from the text, and its length differs: two bytes for UTF-16, three for
// UTF-8, four for UTF-32. FF FE also begins the UTF-32 LE mark FF FE 00 00, so the longer mark has
// to win when all four bytes are there, while FF FE alone is still UTF-16 LE. The bytes C3 A9
// after the GB-18030 mark are expected as U+00E9, which is their UTF-8 reading.
TEST(TextFileReaderTest, RecognisesTheElevenByteOrderMarks) {
    struct Case {
        Bytes bytes;
        CTextFileReader::ByteOrderMark mark;
        std::u32string text;
    };
    // The first near miss gives its length of 4 explicitly, because a string built from the bare
    // literal would end at its leading NUL.
    const Case cases[] = {
        {{0xEF, 0xBB, 0xBF, 0x41}, CTextFileReader::BOM_UTF8, U"A"},
        {{0xFF, 0xFE, 0x41, 0x00}, CTextFileReader::BOM_UTF16LE, U"A"},
        {{0xFE, 0xFF, 0x00, 0x41}, CTextFileReader::BOM_UTF16BE, U"A"},
        {{0xFF, 0xFE}, CTextFileReader::BOM_UTF16LE, U""},
        {{0xFF, 0xFE, 0x00, 0x00, 0x41, 0x00, 0x00, 0x00}, CTextFileReader::BOM_UTF32LE, U"A"},
        {{0x00, 0x00, 0xFE, 0xFF, 0x00, 0x01, 0xF6, 0x00}, CTextFileReader::BOM_UTF32BE, U"\U0001F600"},
        {{0x2B, 0x2F, 0x41}, CTextFileReader::BOM_UTF7, U"A"},
        {{0xF7, 0x64, 0x4C, 0x41}, CTextFileReader::BOM_UTF1, U"A"},
        {{0xDD, 0x73, 0x66, 0x73, 0x41}, CTextFileReader::BOM_UTFEBCDIC, U"A"},
        {{0x0E, 0xFE, 0xFF, 0x41}, CTextFileReader::BOM_SCSU, U"A"},
        {{0xFB, 0xEE, 0x41}, CTextFileReader::BOM_BOCU1, U"A"},
        {{0x84, 0x31, 0x95, 0x33, 0xC3, 0xA9}, CTextFileReader::BOM_GB18030, U"\u00E9"},
        // Near misses stay text.
        {{0x00, 0x00, 0xFE, 0x41}, CTextFileReader::BOM_NONE, std::u32string(U"\0\0\u00FEA", 4)},
        {{0xDD, 0x73, 0x66, 0x41}, CTextFileReader::BOM_NONE, U"\u00DDsfA"},
        {{0xEF, 0xBB}, CTextFileReader::BOM_NONE, U"\u00EF\u00BB"},
        {{0x41}, CTextFileReader::BOM_NONE, U"A"},
    };
    for (const Case& c : cases) {
        // The longest mark has four bytes, so more are never passed. A shorter source passes its
        // real size, which keeps the detector from looking beyond the data.
        EXPECT_EQ(c.mark, CTextFileReader::detectByteOrderMark(c.bytes.data(), std::min<int>(4, c.bytes.size())));
        if (c.mark == CTextFileReader::BOM_NONE)
            continue;  // the code page reads them, which the NUL of the first near miss would cut
        EXPECT_EQ(c.text, codePointsOf(readerOf(c.bytes, 0)->getText())) << static_cast<int>(c.mark);
    }
}

TEST(TextFileReaderTest, UTF32AfterAMarkIsDecodedAsUTF32) {
    // Twenty bytes: the mark and four units. AC 20 00 00 is U+20AC with the low byte first. If
    // only FF FE were taken as a UTF-16 mark, the zero halves of the units would turn into NUL
    // characters between the letters.
    const Bytes littleEndian = {0xFF, 0xFE, 0x00, 0x00, 'h', 0, 0, 0, 0xAC, 0x20, 0, 0, '\n', 0, 0, 0, 'i', 0, 0, 0};
    P<CTextFileReader> reader = readerOf(littleEndian, 0);
    EXPECT_EQ(U"h\u20AC\ni", codePointsOf(reader->getText()));
    EXPECT_EQ(2, reader->getLineCount());
}

TEST(TextFileReaderTest, WithoutAMarkTheCallerNamesTheEncoding) {
    // Byte 0x80 is the euro sign in code page 1252 and something else in other code pages, so the
    // expected texts hold only there.
    if (GetACP() != 1252)
        GTEST_SKIP() << "the code-page cases are written for code page 1252, this process has " << GetACP();
    const Bytes latin = {'G', 'r', 0xFC, 0xDF, 'e', ' ', 0x80};
    // Numbers 0 and 7 both give the code page's reading here. Number 1 maps each byte to the code
    // point of the same value, so 0x80 stays U+0080 instead of becoming the euro sign. Number 2
    // reads UTF-8, and 3 and 4 read UTF-16 and UTF-32 with the low byte first: 00 F6 01 00 is
    // 0x0001F600.
    EXPECT_EQ(U"Gr\u00FC\u00DFe \u20AC", codePointsOf(readerOf(latin, 0)->getText()));
    EXPECT_EQ(U"Gr\u00FC\u00DFe \u20AC", codePointsOf(readerOf(latin, 7)->getText()));
    EXPECT_EQ(U"Gr\u00FC\u00DFe \u0080", codePointsOf(readerOf(latin, 1)->getText()));
    EXPECT_EQ(U"\u00E9\u20AC", codePointsOf(readerOf({0xC3, 0xA9, 0xE2, 0x82, 0xAC}, 2)->getText()));
    EXPECT_EQ(U"\u00E9z", codePointsOf(readerOf({0xE9, 0x00, 'z', 0x00}, 3)->getText()));
    EXPECT_EQ(U"\U0001F600", codePointsOf(readerOf({0x00, 0xF6, 0x01, 0x00}, 4)->getText()));
    EXPECT_EQ(U"A", codePointsOf(readerOf({0x41}, 0)->getText()));
}

// Subtitle files come without a mark in UTF-8 or in the code page: well-formed UTF-8 with a character
// beyond ASCII is UTF-8, anything else reads exactly as ENCODING_CODEPAGE reads it.
TEST(TextFileReaderTest, UTF8ElseCodePageTellsTheTwoApart) {
    const int mode = CTextFileReader::ENCODING_UTF8_ELSE_CODEPAGE;
    // 6000 valid bytes come before a lead byte that nothing follows. A decision made from the
    // first 1024-byte block would call this UTF-8, so the whole source has to be checked.
    Bytes lateInvalid;
    for (int i = 0; i < 3000; ++i)
        lateInvalid.insert(lateInvalid.end(), {0xC3, 0xA9});
    lateInvalid.push_back(0xE9);
    // The rejected rows have the shape of UTF-8 but break its rules: C0 AF and E0 80 AF are longer
    // forms of 0x2F, ED A0 80 would be the surrogate D800, and F4 90 80 80 would be 110000, one
    // above the highest code point.
    struct Case {
        const char* name;
        Bytes bytes;
        // Empty: the code page's reading of the bytes.
        std::u32string utf8;
    } cases[] = {
        {"two and three bytes", {'c', 'a', 'f', 0xC3, 0xA9, ' ', 0xE2, 0x82, 0xAC}, U"caf\u00E9 \u20AC"},
        {"Cyrillic", {0xD0, 0x9F, 0xD1, 0x80, 0xD0, 0xB8}, U"\u041F\u0440\u0438"},
        {"four bytes", {0xF0, 0x9F, 0x98, 0x80, '!'}, U"\U0001F600!"},
        {"highest code point", {0xF4, 0x8F, 0xBF, 0xBF}, U"\U0010FFFF"},
        {"ASCII only", {'a', '\r', '\n', 'b'}, U""},
        {"CP1252 accents", {0xC7, 'a', ' ', 'v', 'a', ',', ' ', 'Z', 'o', 0xEB}, U""},
        {"first invalid byte late", lateInvalid, U""},
        {"overlong", {'a', 0xC0, 0xAF}, U""},
        {"overlong three bytes", {0xE0, 0x80, 0xAF}, U""},
        {"surrogate", {0xED, 0xA0, 0x80}, U""},
        {"above U+10FFFF", {0xF4, 0x90, 0x80, 0x80}, U""},
        {"cut off at the end", {0xC3, 0xA9, 0xE2, 0x82}, U""},
        {"lone trail byte", {0xC3, 0xA9, 0xA9}, U""},
    };
    for (const Case& c : cases) {
        // The fallback is compared with what encoding 0 makes of the same bytes, so these rows
        // hold under any code page the process may have. toUTF16 brings that reading to the form
        // which this mode returns on both of its branches, as the hasEncoding check shows.
        const std::u32string expected =
            c.utf8.empty() ? codePointsOf(String::toUTF16(readerOf(c.bytes, 0)->getText())) : c.utf8;
        const String text = readerOf(c.bytes, mode)->getText();
        EXPECT_TRUE(text->hasEncoding(ICharEncoding::ID_UTF16)) << c.name;
        EXPECT_EQ(expected, codePointsOf(text)) << c.name;
    }
    EXPECT_TRUE(readerOf(Bytes(), mode)->getText()->isNull());
}

// Every byte the code page has, NUL among them, reads as ENCODING_CODEPAGE reads it.
TEST(TextFileReaderTest, UTF8ElseCodePageReadsEveryByteAsTheCodePage) {
    Bytes all;
    // The cast wraps, so the 511 bytes run from 1 to 255, then 0, then 1 to 255 again. The NUL
    // therefore stands in the middle, with text on both sides.
    for (int b = 1; b < 512; ++b)
        all.push_back(static_cast<uint8_t>(b));
    const String expected = String::toUTF16(readerOf(all, 0)->getText());
    const String text = readerOf(all, CTextFileReader::ENCODING_UTF8_ELSE_CODEPAGE)->getText();
    // The lengths must agree before memcmp runs, or it could read past the shorter text. Comparing
    // raw bytes also keeps the NUL from ending the comparison early.
    ASSERT_EQ(expected->getByteLength(), text->getByteLength());
    EXPECT_EQ(0, std::memcmp(expected->getData(), text->getData(), static_cast<size_t>(text->getByteLength())));
}

// The sizes are checked before any method of the reader is called, so the constructor alone has
// copied the source: 1024 + 1024 + 952 = 3000 bytes.
TEST(TextFileReaderTest, CopiesTheSourceInBlocksOf1024Bytes) {
    P<testing::CRecordingInStream> source = New<testing::CRecordingInStream>(Bytes(3000, 'x'), 100000);
    P<CTextFileReader> reader = New<CTextFileReader>(P<IInStream>(source), 0);
    EXPECT_EQ((std::vector<int>{1024, 1024, 952}), source->got);
    EXPECT_EQ(3000, reader->getText()->getLength());
}

TEST(TextFileReaderTest, ACallerMayNameTheSizeOfTheReads) {
    for (int size : {1, 2000, 3000, 65536}) {
        P<testing::CRecordingInStream> source = New<testing::CRecordingInStream>(Bytes(3000, 'x'), 100000);
        P<CTextFileReader> reader = New<CTextFileReader>(P<IInStream>(source), 0, size);
        // Whole reads come first, then one for the rest: size 2000 gives {2000, 1000}, size 3000
        // gives {3000}, and 65536 gives no whole read and a rest of 3000.
        std::vector<int> expected(3000 / size, size);
        if (3000 % size)
            expected.push_back(3000 % size);
        EXPECT_EQ(expected, source->got) << size;
        EXPECT_EQ(3000, reader->getText()->getLength());
    }
}

TEST(TextFileReaderTest, ANullSourceIsRefused) {
    EXPECT_THROW(New<CTextFileReader>(P<IInStream>(), 0), CInvalidArgError);
}

// The subtitle text of the file fixtures; "\n" stands for the line end of each case.
const char32_t kSubtitle[] =
    U"1\n00:00:01,000 --> 00:00:02,500\nGr\u00FC\u00DFe, Welt \u20AC\n\n2\n00:00:03,000 --> 00:00:04,000\n"
    U"<i>Zweite Zeile</i>\nnoch eine\n";
// Characters that only the Unicode encodings hold.
const char32_t kUnicodeLine[] = U"\u65E5\u672C\u8A9E \U0001F600";

// utf8 and codePage1252 are written without a mark, so the reader has to be told about them; the
// other five forms begin with one.
enum class Form { utf8, utf8Marked, utf16le, utf16be, utf32le, utf32be, codePage1252 };

// Writes the low size bytes of unit. For 0x20AC and size 2 the shifts are 0 and 8 with the low
// byte first, giving AC 20, and 8 and 0 with the high byte first, giving 20 AC.
void appendUnit(Bytes& bytes, uint32_t unit, int size, bool bigEndian) {
    for (int i = 0; i < size; ++i) {
        const int shift = 8 * (bigEndian ? size - 1 - i : i);
        bytes.push_back(static_cast<uint8_t>(unit >> shift));
    }
}

// Builds the bytes without the framework's own string classes, so a mistake in their conversions
// can't cancel itself out in a test.
Bytes encode(const std::u32string& text, Form form) {
    Bytes bytes;
    // The mark has to be in place before the first character is appended. Forms without one start
    // from no bytes.
    switch (form) {
    case Form::utf8Marked: bytes = {0xEF, 0xBB, 0xBF}; break;
    case Form::utf16le: bytes = {0xFF, 0xFE}; break;
    case Form::utf16be: bytes = {0xFE, 0xFF}; break;
    case Form::utf32le: bytes = {0xFF, 0xFE, 0x00, 0x00}; break;
    case Form::utf32be: bytes = {0x00, 0x00, 0xFE, 0xFF}; break;
    default: break;
    }
    for (char32_t c : text) {
        switch (form) {
        case Form::utf8:
        case Form::utf8Marked:
            // The lead byte tells how many bytes follow, and each of those carries six bits.
            // U+20AC takes the third branch: 0xE0 | 2, 0x80 | 0x02 and 0x80 | 0x2C give E2 82 AC.
            if (c < 0x80) {
                bytes.push_back(static_cast<uint8_t>(c));
            } else if (c < 0x800) {
                bytes.push_back(static_cast<uint8_t>(0xC0 | (c >> 6)));
                bytes.push_back(static_cast<uint8_t>(0x80 | (c & 0x3F)));
            } else if (c < 0x10000) {
                bytes.push_back(static_cast<uint8_t>(0xE0 | (c >> 12)));
                bytes.push_back(static_cast<uint8_t>(0x80 | ((c >> 6) & 0x3F)));
                bytes.push_back(static_cast<uint8_t>(0x80 | (c & 0x3F)));
            } else {
                bytes.push_back(static_cast<uint8_t>(0xF0 | (c >> 18)));
                bytes.push_back(static_cast<uint8_t>(0x80 | ((c >> 12) & 0x3F)));
                bytes.push_back(static_cast<uint8_t>(0x80 | ((c >> 6) & 0x3F)));
                bytes.push_back(static_cast<uint8_t>(0x80 | (c & 0x3F)));
            }
            break;
        case Form::utf16le:
        case Form::utf16be:
            if (c < 0x10000) {
                appendUnit(bytes, c, 2, form == Form::utf16be);
            } else {
                // Characters above FFFF need two units of ten bits each. For 1F600 the rest is
                // F600; its upper bits are 3D and its lower ones 200, which gives D83D DE00.
                appendUnit(bytes, 0xD800 + ((c - 0x10000) >> 10), 2, form == Form::utf16be);
                appendUnit(bytes, 0xDC00 + ((c - 0x10000) & 0x3FF), 2, form == Form::utf16be);
            }
            break;
        case Form::utf32le:
        case Form::utf32be: appendUnit(bytes, c, 4, form == Form::utf32be); break;
        // Only valid for characters below 0x80, from 0xA0 to 0xFF, and the euro sign, where the
        // byte is known or equals the code point. Others would be cut to their low byte, so
        // kUnicodeLine must not be passed in this form.
        case Form::codePage1252: bytes.push_back(c == U'\u20AC' ? 0x80 : static_cast<uint8_t>(c)); break;
        }
    }
    return bytes;
}

// The input must use a bare "\n" for its breaks. Each one is replaced on its own, so a blank line
// becomes "\r\n\r\n" when lineEnd is "\r\n".
std::u32string withLineEnds(const std::u32string& text, const std::u32string& lineEnd) {
    std::u32string result;
    for (char32_t c : text) {
        if (c == U'\n')
            result += lineEnd;
        else
            result.push_back(c);
    }
    return result;
}

TEST(TextFileReaderTest, ReadsASubtitleFileInEveryEncodingAndLineEnd) {
    struct Encoding {
        const char* name;
        Form form;
        int defaultEncoding;
        // Whether the form can hold kUnicodeLine. If so, that line is added at the end of the file
        // with no break after it, so both kinds of file end are covered.
        bool unicode;
    };
    const Encoding encodings[] = {
        {"UTF-8 without mark", Form::utf8, CTextFileReader::ENCODING_UTF8, true},
        {"UTF-8 with mark", Form::utf8Marked, CTextFileReader::ENCODING_CODEPAGE, true},
        {"UTF-16 LE", Form::utf16le, CTextFileReader::ENCODING_CODEPAGE, true},
        {"UTF-16 BE", Form::utf16be, CTextFileReader::ENCODING_CODEPAGE, true},
        {"UTF-32 LE", Form::utf32le, CTextFileReader::ENCODING_CODEPAGE, true},
        {"UTF-32 BE", Form::utf32be, CTextFileReader::ENCODING_CODEPAGE, true},
        {"code page 1252", Form::codePage1252, CTextFileReader::ENCODING_CODEPAGE, false},
    };
    const std::u32string lineEnds[] = {U"\n", U"\r\n", U"\r"};
    // Seven lines although the text has eight rows: the blank row between the two subtitles merges
    // into the run of breaks around it.
    const std::vector<std::u32string> plainLines = {
        U"1",        U"00:00:01,000 --> 00:00:02,500", U"Gr\u00FC\u00DFe, Welt \u20AC",
        U"2",        U"00:00:03,000 --> 00:00:04,000", U"<i>Zweite Zeile</i>",
        U"noch eine"};
    TempFolder folder;
    for (const Encoding& encoding : encodings) {
        if (encoding.form == Form::codePage1252 && GetACP() != 1252)
            continue;
        std::u32string subtitle = kSubtitle;
        std::vector<std::u32string> lines = plainLines;
        if (encoding.unicode) {
            subtitle += kUnicodeLine;
            lines.push_back(kUnicodeLine);
        }
        for (const std::u32string& lineEnd : lineEnds) {
            const std::u32string text = withLineEnds(subtitle, lineEnd);
            folder.write(L"subtitle.srt", encode(text, encoding.form));
            P<CTextFileReader> reader = New<CTextFileReader>(folder.uriOf(L"subtitle.srt"), encoding.defaultEncoding);
            const std::string where = std::string(encoding.name) + ", line end " + std::to_string(lineEnd.size());
            // getText and getLineCount leave the read position at the start, so linesOf still sees
            // the lines from the first one on.
            EXPECT_EQ(text, codePointsOf(reader->getText())) << where;
            EXPECT_EQ(static_cast<int>(lines.size()), reader->getLineCount()) << where;
            EXPECT_EQ(lines, linesOf(reader)) << where;
        }
    }
}

TEST(TextFileReaderTest, FileErrorsNameTheWindowsPath) {
    TempFolder folder;
    try {
        New<CTextFileReader>(folder.uriOf(L"missing.srt"), 0);
        FAIL() << "a missing file was read";
    } catch (const CFileNotFoundError& error) {
        EXPECT_EQ("The file '" + folder.narrowPathOf(L"missing.srt") + "' was not found.",
                  narrowText(error.getDescription()));
    }
    // Windows refuses to open a folder like an ordinary file and reports denied access, not a
    // missing file, hence the different error class.
    CreateDirectoryW(folder.pathOf(L"folder.srt").c_str(), nullptr);
    try {
        New<CTextFileReader>(folder.uriOf(L"folder.srt"), 0);
        FAIL() << "a folder was read as a file";
    } catch (const CFileAccessDeniedError& error) {
        EXPECT_EQ("The access of the file '" + folder.narrowPathOf(L"folder.srt") + "' was denied.",
                  narrowText(error.getDescription()));
    }
    // The reader lets others read and write, but a file held without sharing stays locked.
    folder.write(L"held.srt", testing::bytesOf("1\n"));
    // A share mode of 0 makes any other open of the file fail until this handle is closed, so
    // CloseHandle has to come before the next attempt.
    HANDLE holder =
        CreateFileW(folder.pathOf(L"held.srt").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_THROW(New<CTextFileReader>(folder.uriOf(L"held.srt"), 0), CError);
    CloseHandle(holder);
    // Windows checks sharing in both directions. This handle has write access, so the reader's
    // open succeeds only if the reader itself allows others to write.
    HANDLE sharing = CreateFileW(folder.pathOf(L"held.srt").c_str(), GENERIC_READ | GENERIC_WRITE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(1, New<CTextFileReader>(folder.uriOf(L"held.srt"), 0)->getLineCount());
    CloseHandle(sharing);
    // A URI that names no file is reported in the same way as a file that doesn't exist.
    EXPECT_THROW(New<CTextFileReader>(P<IURI>(New<CURI>(String("registry:HKEY_CURRENT_USER/x"))), 0),
                 CFileNotFoundError);
}

// Shift-JIS bytes of two subtitle lines: a trail byte of 0x5C ("\" in ASCII) in U+8868 and U+30BD
// is where a byte-by-byte reading goes wrong.
const Bytes kShiftJIS = {0x93, 0xFA, 0x96, 0x7B, 0x8C, 0xEA, 0x82, 0xCC, 0x8E, 0x9A, 0x96, 0x8B, '\r',
                         '\n', 0x95, 0x5C, 0x8E, 0xA6, 0x83, 0x65, 0x83, 0x58, 0x83, 0x67, 0x83, 0x5C};
// The parent test sets this variable for the child process. In an ordinary run it is empty, and
// the child test skips itself.
const wchar_t kJapaneseChildVariable[] = L"KAVU_TEXT_READER_MBCS_CHILD";

// Two conditions must hold before anything is read: the process was started by the parent test,
// and its locale really gave it code page 932. If the second fails, the test skips, and the parent
// recognises that from the output.
TEST(TextFileReaderMultiByteChild, ReadsTheANSICodePageWhole) {
    if (kavu::testing::environmentValue(kJapaneseChildVariable).empty())
        GTEST_SKIP() << "runs in the child process of ReadsAMultiByteCodePageInAChildProcess";
    if (GetACP() != 932)
        GTEST_SKIP() << "code page " << GetACP() << " instead of 932";
    TempFolder folder;
    folder.write(L"japanese.srt", kShiftJIS);
    P<CTextFileReader> reader = New<CTextFileReader>(folder.uriOf(L"japanese.srt"), 0);
    EXPECT_EQ(
        (std::vector<std::u32string>{U"\u65E5\u672C\u8A9E\u306E\u5B57\u5E55", U"\u8868\u793A\u30C6\u30B9\u30C8\u30BD"}),
        linesOf(reader));
}

// A process can't take on another ANSI code page while it runs, so a new one is started with
// LC_ALL set and a filter that selects only the child test.
TEST(TextFileReaderTest, ReadsAMultiByteCodePageInAChildProcess) {
    if (!kavu::testing::isRunningOnWine())
        GTEST_SKIP() << "the child's code page comes from its Unix locale, which only Wine has";
    const kavu::testing::ChildResult child = kavu::testing::runThisProgram(
        L"TextFileReaderMultiByteChild.*", {{L"LC_ALL", L"ja_JP.UTF-8"}, {kJapaneseChildVariable, L"1"}}, true);
    ASSERT_TRUE(child.started) << child.startError;
    // Must come before the look at the exit code: a skipped test ends the child with 0 as well,
    // which would otherwise pass for a successful reading.
    if (child.output.find("result=\"skipped\"") != std::string::npos)
        GTEST_SKIP() << "this machine gives no ja_JP.UTF-8 locale (code page 932) to a Wine process";
    EXPECT_EQ(0u, child.exitCode) << child.output;
}

// Crafted bytes in every decoder: broken sequences cost at most their own characters, never the text
// around them, a crash or a read past the data.
TEST(TextFileReaderTest, MalformedBytesKeepTheTextAroundThem) {
    struct Case {
        const char* name;
        Bytes bytes;
        int defaultEncoding;
    };
    // Each source has two lines, one starting with "a" and one holding "b", with the damage
    // before, between or after them. Examples are a unit of 0x110000, just above the last code
    // point, and a single byte left over after the last whole UTF-32 unit.
    const Case cases[] = {
        {"UTF-8 cut sequence", {'a', 0xE2, 0x82, '\n', 'b'}, 2},
        {"UTF-8 stray continuations", {'a', 0x80, 0xBF, '\n', 'b'}, 2},
        {"UTF-8 overlong line feed", {'a', 0xC0, 0x8A, '\n', 'b'}, 2},
        {"UTF-8 five-byte form", {'a', 0xF8, 0x88, 0x80, 0x80, 0x80, '\n', 'b'}, 2},
        {"UTF-8 encoded surrogate", {'a', 0xED, 0xA0, 0x80, '\n', 'b'}, 2},
        {"UTF-8 above U+10FFFF", {'a', 0xF4, 0x90, 0x80, 0x80, '\n', 'b'}, 2},
        {"UTF-8 lead byte at the end", {0xEF, 0xBB, 0xBF, 'a', '\n', 'b', 0xF0, 0x9F}, 0},
        {"UTF-16 odd byte count", {0xFF, 0xFE, 'a', 0, '\n', 0, 'b', 0, 'c'}, 0},
        {"UTF-16 high surrogate at the end", {0xFF, 0xFE, 'a', 0, '\n', 0, 'b', 0, 0x00, 0xD8}, 0},
        {"UTF-16 lone high surrogate", {0xFF, 0xFE, 'a', 0, 0x00, 0xD8, '\n', 0, 'b', 0}, 0},
        {"UTF-16 lone low surrogate", {0xFF, 0xFE, 'a', 0, 0x00, 0xDC, '\n', 0, 'b', 0}, 0},
        {"UTF-16 BE odd byte count", {0xFE, 0xFF, 0, 'a', 0, '\n', 0, 'b', 'c'}, 0},
        {"UTF-16 without mark", {'a', 0, 0x00, 0xDC, '\n', 0, 'b', 0, 'x'}, 3},
        {"UTF-32 FFFFFFFF",
         {0xFF, 0xFE, 0, 0, 'a', 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, '\n', 0, 0, 0, 'b', 0, 0, 0, 1, 2},
         0},
        {"UTF-32 110000", {0xFF, 0xFE, 0, 0, 'a', 0, 0, 0, 0, 0, 0x11, 0, '\n', 0, 0, 0, 'b', 0, 0, 0}, 0},
        {"UTF-32 surrogate", {0xFF, 0xFE, 0, 0, 'a', 0, 0, 0, 0x00, 0xD8, 0, 0, '\n', 0, 0, 0, 'b', 0, 0, 0}, 0},
        {"UTF-32 BE with a partial unit",
         {0, 0, 0xFE, 0xFF, 0, 0, 0, 'a', 0x80, 0, 0, 0, 0, 0, 0, '\n', 0, 0, 0, 'b', 7},
         0},
        {"UTF-32 without mark", {'a', 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F, '\n', 0, 0, 0, 'b', 0, 0, 0, 9}, 4},
        {"GB-18030 mark and a bad byte", {0x84, 0x31, 0x95, 0x33, 'a', 0xFF, '\n', 'b'}, 0},
    };
    for (const Case& c : cases) {
        P<CTextFileReader> reader = readerOf(c.bytes, c.defaultEncoding);
        const std::vector<std::u32string> lines = linesOf(reader);
        // Stops the test on a wrong number, because the checks below index both lines. What
        // replaces the broken bytes isn't fixed; only "a", "b" and the line count are.
        ASSERT_EQ(2u, lines.size()) << c.name;
        EXPECT_EQ(U'a', lines[0].front()) << c.name;
        EXPECT_NE(std::u32string::npos, lines[1].find(U'b')) << c.name;
        EXPECT_EQ(2, reader->getLineCount()) << c.name;
    }
    // A mark with nothing after it is an empty text.
    for (const Bytes& markOnly : {Bytes{0x2B, 0x2F}, Bytes{0xFF, 0xFE, 0, 0}, Bytes{0xDD, 0x73, 0x66, 0x73}}) {
        P<CTextFileReader> reader = readerOf(markOnly, 0);
        EXPECT_TRUE(reader->getText()->isEmpty());
        EXPECT_FALSE(reader->hasMoreLines());
    }
}

}  // namespace
}  // namespace kavu
