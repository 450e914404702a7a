/*
 * Compares scanTimestampLine with a regular expression for the same rule. Both results are turned
 * into one text form, by scanned and matched, so that a rejected line and a found one compare as
 * plain strings. Fixed lines go through both, random short lines are checked for agreement, and
 * lines of about a million characters go through the scanner alone.
 */
#include "subtitle/srt/TimestampScanner.h"

#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <string>

namespace subtitle {
namespace srt {
namespace {

// The rule as a pattern, for comparison on short lines.
const std::wregex& timestampPattern() {
    static const std::wregex p(L"(\\d+):(\\d+):(\\d+),(\\d+).*-->(?:.*\\D)?(\\d+):(\\d+):(\\d+),(\\d+)(?:\\D.*)?",
                               std::regex_constants::ECMAScript);
    return p;
}

// A run is half open: end is the index just past its last digit.
std::wstring runText(const std::wstring& line, const DigitRun& r) {
    return line.substr(r.begin, r.end - r.begin);
}

// "h:m:s,ms>h:m:s,ms" as the scanner found it, or "-" when the line is not a timestamp line.
std::wstring scanned(const std::wstring& line) {
    TimestampRuns runs;
    // The runs are read only after a successful scan.
    if (!scanTimestampLine(line.c_str(), line.size(), runs))
        return L"-";
    std::wstring out;
    for (int i = 0; i < 4; ++i)
        out += runText(line, runs.start[i]) + (i < 3 ? L"." : L">");
    for (int i = 0; i < 4; ++i)
        out += runText(line, runs.end[i]) + (i < 3 ? L"." : L"");
    return out;
}

// Uses the separators of scanned: '>' after group 4, nothing after group 8, dots elsewhere.
std::wstring matched(const std::wstring& line) {
    std::wsmatch m;
    if (!std::regex_match(line, m, timestampPattern()))
        return L"-";
    std::wstring out;
    for (int i = 1; i <= 8; ++i)
        out += m[i].str() + (i < 8 ? (i == 4 ? L">" : L".") : L"");
    return out;
}

TEST(TimestampScanner, Lines) {
    struct Case {
        const wchar_t* line;
        const wchar_t* runs;
    } cases[] = {
        {L"00:00:01,000 --> 00:00:02,500", L"00.00.01.000>00.00.02.500"},
        {L"00:00:01,5 --> 00:00:02,25", L"00.00.01.5>00.00.02.25"},
        {L"123:4:5,6-->7:8:9,10", L"123.4.5.6>7.8.9.10"},
        {L"00:00:01,000 --> 00:00:02,000 X1:2 Y3:4", L"00.00.01.000>00.00.02.000"},
        {L"00:00:01,000 --> 00:00:02,000 --> 00:00:03,000", L"00.00.01.000>00.00.03.000"},
        {L"00:00:01,000-->x00:00:02,000y", L"00.00.01.000>00.00.02.000"},
        {L"1:2:3,4-->1:2:3,4:5:6,7", L"1.2.3.4>4.5.6.7"},
        {L" 00:00:01,000 --> 00:00:02,000", L"-"},
        {L"00:00:01,000 -> 00:00:02,000", L"-"},
        {L"00:00:01,000 --> 00:00:02", L"-"},
        {L"00:00:01 --> 00:00:02,000", L"-"},
        {L"00:00:01,000 --> 00:00:02,000a", L"00.00.01.000>00.00.02.000"},
        {L"", L"-"},
        {L"00:00:01,000 -->\u2028 00:00:02,000", L"-"},
        {L"00:00:01,000 --> 00:00:02,000\u2029", L"00.00.01.000>00.00.02.000"},
        {L"00:00:01,000 --> 00:00:02,000\u2029x", L"00.00.01.000>00.00.02.000"},
        {L"00:00:01,000 --> 00:00:02,000\u2029x\u2029", L"-"},
        {L"00:00:01,000 -->\u202800:00:02,000", L"00.00.01.000>00.00.02.000"},
        {L"00:00:01,000 --> x\u202800:00:02,000\u2028", L"00.00.01.000>00.00.02.000"},
        {L"00:00:01,000 --> 00:00:02,000 \u0085", L"00.00.01.000>00.00.02.000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(scanned(c.line), c.runs) << c.line;
        EXPECT_EQ(matched(c.line), c.runs) << "the pattern itself: " << c.line;
    }
}

TEST(TimestampScanner, AgreesWithThePatternOnRandomShortLines) {
    std::mt19937 rng(42);
    const wchar_t* pieces[] = {L"0", L"12", L":", L",",        L"-->",     L"-",
                               L">", L" ",  L"x", L"7:8:9,10", L"1:2:3,4", L"\u2028"};
    for (int round = 0; round < 20000; ++round) {
        // Three lines in four begin with a valid start time; without it nearly all would be
        // rejected at the first characters and the end time rule would hardly be tried.
        std::wstring line = (rng() % 4) ? L"1:2:3,4" : L"";
        for (int n = rng() % 8; n > 0; --n)
            line += pieces[rng() % 12];
        ASSERT_EQ(scanned(line), matched(line)) << line;
    }
}

TEST(TimestampScanner, MegabyteLines) {
    std::wstring filler(1 << 20, L'x');
    EXPECT_EQ(scanned(L"00:00:01,000 -->" + filler + L" 00:00:02,000" + filler), L"00.00.01.000>00.00.02.000");
    // The hours are a single run of 2^20 digits, which must come back whole as a range of the
    // line, not as a number.
    std::wstring digits(1 << 20, L'9');
    EXPECT_EQ(scanned(L"1:2:3,4-->" + digits + L":1:2,3"), L"1.2.3.4>" + digits + L".1.2.3");
    // Colons and commas alternate here, so h:m:s never completes although every few characters
    // look like the beginning of a time.
    std::wstring colons;
    for (int i = 0; i < (1 << 18); ++i)
        colons += L"1:2,";
    EXPECT_EQ(scanned(L"1:2:3,4-->" + colons), L"-");
    EXPECT_EQ(scanned(filler), L"-");
}

}  // namespace
}  // namespace srt
}  // namespace subtitle
