#include "subtitle/srt/CSrtSubtitleParser.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/collections/CArray.h"
#include "core/errors/CParseError.h"
#include "core/object/New.h"
#include "core/text/String.h"
#include "data/text/CStringFormat.h"
#include "data/text/CStringTokenizerEnum.h"
#include "data/text/CTextFileReader.h"
#include "data/text/NumberConversion.h"
#include "subtitle/CSubtitleException.h"
#include "subtitle/srt/CSrtSubtitle.h"
#include "subtitle/srt/TimestampScanner.h"

namespace subtitle {
namespace srt {

namespace {

[[noreturn]] void raiseForLine(const char* format, int lineNumber) {
    kavu::CStringFormat message{kavu::String(format)};
    message.doInt(lineNumber, true);
    throw CSubtitleException(message.getResult());
}

// A run of ASCII digits as kavu::parseUInt and kavu::parseInt read it in base 10: its value modulo
// 2^32. Read in place: a String for each of the nine numbers of a block cost more than all the rest
// of reading the block.
uint32_t digitsValue(const wchar_t* digits, size_t count) {
    uint32_t value = 0;
    for (size_t i = 0; i < count; ++i)
        value = value * 10u + static_cast<uint32_t>(digits[i] - L'0');
    return value;
}

bool allDigits(const wchar_t* chars, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        if (chars[i] < L'0' || chars[i] > L'9')
            return false;
    }
    return count > 0;
}

int readRun(const std::wstring& line, const DigitRun& run) {
    return static_cast<int32_t>(digitsValue(line.data() + run.begin, run.end - run.begin));
}

// The line's characters with every CR left out.
void assignWithoutCarriageReturns(std::wstring& line, const wchar_t* chars, size_t count) {
    line.clear();
    const wchar_t* const end = chars + count;
    for (const wchar_t* at = chars; at != end;) {
        const wchar_t* cr = std::find(at, end, L'\r');
        line.append(at, static_cast<size_t>(cr - at));
        at = cr == end ? end : cr + 1;
    }
}

// Hours, minutes, seconds and milliseconds as seconds, each number taken as it stands (a single 5
// after the comma is 5 milliseconds) and the sum formed left to right.
double secondsOf(const std::wstring& line, const DigitRun runs[4]) {
    const double hours = readRun(line, runs[0]);
    const double minutes = readRun(line, runs[1]);
    const double seconds = readRun(line, runs[2]);
    const double milliseconds = readRun(line, runs[3]);
    return hours * 60 * 60 + minutes * 60 + seconds + milliseconds / 1000;
}

// The block being read: its number line has been read (or not), then its times and its text.
struct Block {
    bool pending = false;
    double start = -1.0;
    double end = -1.0;
    bool hasText = false;
    std::wstring text;

    void reset() {
        pending = false;
        start = -1.0;
        end = -1.0;
        hasText = false;
        text.clear();
    }
};

void appendBlock(std::vector<kavu::P<ISubtitle>>& subtitles, Block& block) {
    const kavu::String text = block.hasText
                                  ? kavu::String::wrapUTF16(block.text.data(), static_cast<int>(block.text.size()))
                                  : kavu::String(kavu::null);
    subtitles.push_back(kavu::New<CSrtSubtitle>(block.start, block.end, text));
    block.reset();
}

}  // namespace

CSrtSubtitleParser::CSrtSubtitleParser(kavu::IURI* uri) : m_uri(uri ? uri->clone() : nullptr) {}

CSrtSubtitleParser::~CSrtSubtitleParser() = default;

kavu::P<kavu::IArray> CSrtSubtitleParser::parse() {
    if (!m_uri || m_uri->getExtension()->compareIgnoreCase(kavu::String(".srt")) != 0)
        throw CSubtitleException(kavu::String("uri has not the srt extension"));

    // Gathered first and handed to the array at once: the array grows by a fixed step, so adding a
    // hundred thousand subtitles one by one would copy its block over and over.
    std::vector<kavu::P<ISubtitle>> subtitles;
    const kavu::String text =
        kavu::New<kavu::CTextFileReader>(m_uri, kavu::CTextFileReader::ENCODING_CODEPAGE)->getText();

    enum Phase { kNumberLine, kTimestampLine, kTextLines };
    Phase phase = kNumberLine;
    Block block;
    // A block's number is read only to check it: subtitles keep file order, and the pending flag, not
    // the number, says whether a block is open (a number that reads as -1 opens one too).
    kavu::CStringTokenizerEnum lines(text, L'\n');
    int lineNumber = 0;
    std::wstring line;
    while (lines.hasMoreTokens()) {
        // Each line is read in place from the tokenizer's UTF-16 copy and copied once, without CRs.
        const wchar_t* chars = nullptr;
        int count = 0;
        lines.nextTokenUnits(chars, count);
        ++lineNumber;
        assignWithoutCarriageReturns(line, chars, static_cast<size_t>(count));

        if (line.empty()) {
            if (block.pending)
                appendBlock(subtitles, block);
            block.reset();
            phase = kNumberLine;
            continue;
        }
        switch (phase) {
        case kNumberLine: {
            const size_t first = line.find_first_not_of(L' ');
            const size_t last = line.find_last_not_of(L' ');
            const bool digitsOnly = first != std::wstring::npos && allDigits(line.data() + first, last - first + 1);
            // Plain digits are a number whatever their value; anything else goes to parseUInt to judge.
            if (!digitsOnly) {
                const kavu::String number =
                    first == std::wstring::npos
                        ? kavu::String("")
                        : kavu::String::wrapUTF16(line.data() + first, static_cast<int>(last - first + 1));
                try {
                    kavu::parseUInt(number, 10);
                } catch (const kavu::CParseError&) {
                    raiseForLine("could not parse index in line %d ", lineNumber);
                }
            }
            block.pending = true;
            phase = kTimestampLine;
            break;
        }
        case kTimestampLine: {
            TimestampRuns runs;
            if (!scanTimestampLine(line.data(), line.size(), runs))
                raiseForLine("could not parse timestamp in line %d ", lineNumber);
            block.start = secondsOf(line, runs.start);
            block.end = secondsOf(line, runs.end);
            phase = kTextLines;
            break;
        }
        case kTextLines:
            if (block.hasText)
                block.text += L'\n';
            block.text += line;
            block.hasText = true;
            break;
        }
    }
    if (block.pending)
        appendBlock(subtitles, block);

    kavu::P<kavu::IArray> result = kavu::New<kavu::CArray>();
    result->setCount(static_cast<int>(subtitles.size()));
    for (size_t i = 0; i < subtitles.size(); ++i)
        result->set(static_cast<int>(i), subtitles[i]);
    return result;
}

}  // namespace srt
}  // namespace subtitle
