/*
 * Runs the SRT parser on files written to a temporary folder and checks the subtitles or the error
 * that come back. The fixture writes the given bytes under a name, parses them through that file's
 * URI and hands on the array; a second helper turns a raised error into its description, and a
 * third compares an array with the expected values. Tables of small inputs pin the accepted forms
 * and the rejected ones. Further tests cover the extension check, file errors, repeated parsing
 * and text decoding.
 */
#include "subtitle/srt/CSrtSubtitleParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/errors/CException.h"
#include "core/object/Cast.h"
#include "core/object/New.h"
#include "data/text/NumberConversion.h"
#include "data/uri/CURI.h"
#include "subtitle/srt/CSrtSubtitle.h"
#include "tests/support/StringText.h"
#include "tests/support/TempFolder.h"

namespace subtitle {
namespace srt {
namespace {

// Times are in seconds. The text is a borrowed pointer, so a string built at run time must outlive
// the comparison.
struct Expected {
    double start;
    double end;
    const wchar_t* text;
};

// The seconds of a time as the parser must compute them: each number as it stands, summed left to
// right in doubles.
double secondsOf(double hours, double minutes, double seconds, double milliseconds) {
    // The part after the comma is a count of milliseconds, not a decimal fraction: "01,5" gives 1
    // + 5 / 1000 = 1.005, not 1.5. Keep the order of operations, since the results are compared
    // exactly and another order could round differently.
    return hours * 60 * 60 + minutes * 60 + seconds + milliseconds / 1000;
}

class CSrtSubtitleParserTest : public ::testing::Test {
protected:
    kavu::P<kavu::IArray> parse(const std::string& bytes, const std::wstring& name = L"test.srt") {
        m_files.write(name, bytes);
        return kavu::New<CSrtSubtitleParser>(m_files.uriOf(name))->parse();
    }
    // The description of the error that parsing raises; empty when it raises nothing.
    std::string failureOf(const std::string& bytes, const std::wstring& name = L"test.srt") {
        // A success returns an empty string, so a text that is wrongly accepted shows up as a
        // mismatch with the expected message.
        try {
            parse(bytes, name);
        } catch (const kavu::CException& error) {
            // This helper suits the parser's own errors alone: a file error carries another title
            // and would fail here, though its description would still be returned.
            EXPECT_EQ(error.getTitle(), kavu::String("CSubtitleException"));
            return kavu::test::textOf(error.getDescription());
        }
        return std::string();
    }
    static void expectSubtitles(const kavu::P<kavu::IArray>& subtitles, const std::vector<Expected>& expected,
                                const std::string& context) {
        // A fatal assertion leaves just this helper, not the calling test. It has to come first,
        // because the loop below reads as many elements as are expected.
        ASSERT_EQ(subtitles->getCount(), static_cast<int>(expected.size())) << context;
        int i = 0;
        for (const Expected& e : expected) {
            CSrtSubtitle* subtitle = kavu::cast<CSrtSubtitle>(subtitles->getAt(i++));
            ASSERT_NE(subtitle, nullptr) << context;
            // Equality is exact, with no tolerance, so expected times must be values the parser's
            // own arithmetic reaches.
            EXPECT_EQ(subtitle->getStart(), e.start) << context;
            EXPECT_EQ(subtitle->getEnd(), e.end) << context;
            EXPECT_EQ(kavu::wideTextOf(subtitle->getText()), e.text) << context;
        }
    }

    // GoogleTest builds a new fixture object for each test, so files written by one test go to a
    // different TempFolder object from those of the next.
    kavu::test::TempFolder m_files;
};

// A block is a number line, a time line and text lines up to an empty line or the end of the file.
// A number line followed by an empty line still yields a subtitle, with both times -1 and no text.
// In the case with more after the arrow, the end comes from the last time on the line, 9.009, and
// not from 1:2:3,4. An end before its start is kept, as in 123 hours to 10 hours.
TEST_F(CSrtSubtitleParserTest, ReadsTheBlocksOfWellFormedFiles) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<Expected> expected;
    } cases[] = {
        {"CR LF line ends", "1\r\n00:00:01,000 --> 00:00:02,500\r\nHello\r\n\r\n", {{1.0, 2.5, L"Hello"}}},
        {"no final empty line", "1\r\n00:00:01,000 --> 00:00:02,500\r\nHello", {{1.0, 2.5, L"Hello"}}},
        {"LF line ends", "1\n00:00:01,000 --> 00:00:02,500\nHello\n", {{1.0, 2.5, L"Hello"}}},
        {"two text lines", "1\r\n00:00:01,000 --> 00:00:02,500\r\nHello\r\nWorld\r\n", {{1.0, 2.5, L"Hello\nWorld"}}},
        {"index with blanks", "  7  \n00:00:01,000 --> 00:00:02,500\nHello\n", {{1.0, 2.5, L"Hello"}}},
        {"hours over 99", "1\n123:00:00,000 --> 10:00:00,000\nLate\n", {{secondsOf(123, 0, 0, 0), 36000.0, L"Late"}}},
        {"short fields read as numbers",
         "1\n00:00:01,5 --> 00:00:02,25\nX\n",
         {{secondsOf(0, 0, 1, 5), secondsOf(0, 0, 2, 25), L"X"}}},
        {"number line then an empty line",
         "1\n\n2\n00:00:03,000 --> 00:00:04,000\nB\n",
         {{-1.0, -1.0, L""}, {3.0, 4.0, L"B"}}},
        {"empty lines before and between blocks",
         "\n\n\n1\n00:00:01,000 --> 00:00:02,000\nA\n\n\n\n2\n00:00:03,000 --> 00:00:04,000\nB\n\n\n",
         {{1.0, 2.0, L"A"}, {3.0, 4.0, L"B"}}},
        {"file order, not index or time order",
         "9\n00:00:05,000 --> 00:00:06,000\nlast\n\n3\n00:00:01,000 --> 00:00:02,000\nfirst\n",
         {{5.0, 6.0, L"last"}, {1.0, 2.0, L"first"}}},
        {"mark-up stripped, spaces kept",
         "1\n00:00:01,000 --> 00:00:02,000\n <i>Hi</i> there \n",
         {{1.0, 2.0, L" Hi there "}}},
        {"timestamp with more after the arrow",
         "1\n00:00:01,000 -->X 1:2:3,4 y 00:00:09,009 X1 Y\nZ\n",
         {{1.0, secondsOf(0, 0, 9, 9), L"Z"}}},
        {"a number that reads as -1 still opens a block",
         "4294967295\n00:00:01,000 --> 00:00:02,000\nA\n",
         {{1.0, 2.0, L"A"}}},
        {"a number beyond 32 bits", "99999999999999999999\n00:00:01,000 --> 00:00:02,000\nA\n", {{1.0, 2.0, L"A"}}},
        {"runs beyond 32 bits wrap as parseInt reads them",
         "1\n3000000000:00:00,4294967297 --> 99999999999:0:0,0\nW\n",
         {{secondsOf(kavu::parseInt("3000000000", 10), 0, 0, kavu::parseInt("4294967297", 10)),
           secondsOf(kavu::parseInt("99999999999", 10), 0, 0, 0), L"W"}}},
        {"empty lines only", "\n\n\r\n\n", {}},
        {"empty file", "", {}},
    };
    for (const Case& c : cases)
        expectSubtitles(parse(c.bytes), c.expected, c.name);
}

TEST_F(CSrtSubtitleParserTest, NamesTheLineThatCannotBeRead) {
    struct Case {
        std::string bytes;
        const char* expected;
    } cases[] = {
        {"7a\n00:00:01,000 --> 00:00:02,000\nA\n", "could not parse index in line 1 "},
        {"-1\n00:00:01,000 --> 00:00:02,000\nA\n", "could not parse index in line 1 "},
        {"+1\n00:00:01,000 --> 00:00:02,000\nA\n", "could not parse index in line 1 "},
        {"   \n00:00:01,000 --> 00:00:02,000\nA\n", "could not parse index in line 1 "},
        {"\t1\n00:00:01,000 --> 00:00:02,000\nA\n", "could not parse index in line 1 "},
        {"1\n 00:00:01,000 --> 00:00:02,000\nA\n", "could not parse timestamp in line 2 "},
        {"1\n00:00:01,000 -> 00:00:02,000\nA\n", "could not parse timestamp in line 2 "},
        {"1\n00:00:01.000 --> 00:00:02,000\nA\n", "could not parse timestamp in line 2 "},
        {"1\nHello\n", "could not parse timestamp in line 2 "},
        {"\n\n1\r\n00:00:01,000 --> 00:00:02,000\r\nA\r\n\r\nB\r\n", "could not parse index in line 7 "},
        // CR alone does not end a line: the whole file is one number line.
        {"1\r00:00:01,000 --> 00:00:02,500\rHello\r\r", "could not parse index in line 1 "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(failureOf(c.bytes), c.expected) << c.bytes;
}

TEST_F(CSrtSubtitleParserTest, AcceptsOnlyTheSrtExtension) {
    // The content is valid under each name, so the name alone decides the outcome.
    const std::string file = "1\n00:00:01,000 --> 00:00:02,000\nA\n";
    EXPECT_EQ(parse(file, L"MOVIE.SRT")->getCount(), 1);
    EXPECT_EQ(parse(file, L"movie.Srt")->getCount(), 1);
    // The extension must be the last one and match whole: "movie.srtx" merely begins with it, and
    // "srt" has no dot.
    for (const wchar_t* name : {L"movie.srt.txt", L"movie.txt", L"movie", L"movie.srtx", L"srt"})
        EXPECT_EQ(failureOf(file, name), "uri has not the srt extension");
    // The extension is checked before anything is read.
    try {
        // No file of this name exists, so a parser that opened it first would raise a file error
        // instead.
        kavu::New<CSrtSubtitleParser>(m_files.uriOf(L"missing.txt"))->parse();
        ADD_FAILURE() << "no error";
    } catch (const kavu::CException& error) {
        EXPECT_EQ(error.getDescription(), kavu::String("uri has not the srt extension"));
    }
    try {
        // A null URI gives the same message as a wrong extension.
        kavu::New<CSrtSubtitleParser>(nullptr)->parse();
        ADD_FAILURE() << "no error";
    } catch (const kavu::CException& error) {
        EXPECT_EQ(error.getDescription(), kavu::String("uri has not the srt extension"));
    }
}

TEST_F(CSrtSubtitleParserTest, PassesOnTheErrorsOfReadingTheFile) {
    try {
        kavu::New<CSrtSubtitleParser>(m_files.uriOf(L"missing.srt"))->parse();
        ADD_FAILURE() << "no error";
    } catch (const kavu::CException& error) {
        // The file error arrives with its own title, not rewrapped as a CSubtitleException, which
        // is why failureOf is not used here.
        EXPECT_EQ(error.getTitle(), kavu::String("FileNotFoundError"));
    }
}

TEST_F(CSrtSubtitleParserTest, ReadsTheFileAnewWithItsOwnCopyOfTheURI) {
    m_files.write(L"a.srt", "1\n00:00:01,000 --> 00:00:02,000\nA\n");
    kavu::P<kavu::IURI> uri = m_files.uriOf(L"a.srt");
    // A separate object is needed because it is overwritten once the parser has been built. A
    // parser that shared it would then see "other.txt" and fail on the extension.
    kavu::P<kavu::CURI> callers = kavu::New<kavu::CURI>(*uri);
    kavu::P<ISubtitleParser> parser = kavu::New<CSrtSubtitleParser>(callers.get());
    *callers = *m_files.uriOf(L"other.txt");

    kavu::P<kavu::IArray> first = parser->parse();
    expectSubtitles(first, {{1.0, 2.0, L"A"}}, "first reading");
    m_files.write(L"a.srt", "1\n00:00:01,000 --> 00:00:02,000\nA\n\n2\n00:00:03,000 --> 00:00:04,000\nB\n");
    kavu::P<kavu::IArray> second = parser->parse();
    // Both arrays are still held here, so different addresses prove that the second call built a
    // new one.
    EXPECT_NE(first.get(), second.get());
    expectSubtitles(second, {{1.0, 2.0, L"A"}, {3.0, 4.0, L"B"}}, "second reading");
}

TEST_F(CSrtSubtitleParserTest, DecodesByTheByteOrderMarkElseInTheAnsiCodePage) {
    // Whatever the ANSI code page is (1252 in the test runs), its own reading of the byte.
    wchar_t ansi[2] = {};
    // One byte must give exactly one wide character, since only the first element is used below.
    ASSERT_EQ(MultiByteToWideChar(CP_ACP, 0, "\xE9", 1, ansi, 1), 1);
    const std::wstring cafe = std::wstring(L"caf") + ansi[0];
    // The local string stays alive through the call, as Expected keeps no copy of its characters.
    expectSubtitles(parse("1\n00:00:01,000 --> 00:00:02,000\ncaf\xE9\n"), {{1.0, 2.0, cafe.c_str()}}, "ANSI");
    // The literal is split after the mark because a hex escape takes all hex digits that follow:
    // joined, "\xBF1" would be read as a single escape.
    expectSubtitles(parse("\xEF\xBB\xBF"
                          "1\n00:00:01,000 --> 00:00:02,000\ncaf\xC3\xA9\n"),
                    {{1.0, 2.0, L"caf\u00E9"}}, "UTF-8");
    const std::wstring text = L"1\r\n00:00:01,000 --> 00:00:02,000\r\n\u20AC \u4E2D\r\n";
    std::string utf16le = "\xFF\xFE";
    for (wchar_t c : text) {
        // Low byte first, to agree with the mark FF FE: U+20AC is written as AC 20.
        utf16le += static_cast<char>(c & 0xFF);
        utf16le += static_cast<char>(c >> 8);
    }
    expectSubtitles(parse(utf16le), {{1.0, 2.0, L"\u20AC \u4E2D"}}, "UTF-16");
}

}  // namespace
}  // namespace srt
}  // namespace subtitle
