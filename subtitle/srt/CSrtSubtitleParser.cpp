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

// Reads of 64 KB: a file of a hundred thousand subtitles is read in some 150 calls into the system
// instead of 9,000.
const int kReadSize = 64 * 1024;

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

int readRun(const wchar_t* line, const DigitRun& run) {
    return static_cast<int32_t>(digitsValue(line + run.begin, run.end - run.begin));
}

// Hours, minutes, seconds and milliseconds as seconds, each number taken as it stands (a single 5
// after the comma is 5 milliseconds) and the sum formed left to right.
double secondsOf(const wchar_t* line, const DigitRun runs[4]) {
    const double hours = readRun(line, runs[0]);
    const double minutes = readRun(line, runs[1]);
    const double seconds = readRun(line, runs[2]);
    const double milliseconds = readRun(line, runs[3]);
    return hours * 60 * 60 + minutes * 60 + seconds + milliseconds / 1000;
}

// A line's characters with every CR left out: in place where the only CR ends the line (as in every
// file with CR LF line ends), else copied into scratch.
void lineWithoutCarriageReturns(const wchar_t*& chars, size_t& count, std::wstring& scratch) {
    if (count > 0 && chars[count - 1] == L'\r')
        --count;
    const wchar_t* const end = chars + count;
    const wchar_t* cr = std::find(chars, end, L'\r');
    if (cr == end)
        return;
    scratch.assign(chars, static_cast<size_t>(cr - chars));
    for (const wchar_t* at = cr + 1; at < end;) {
        cr = std::find(at, end, L'\r');
        scratch.append(at, static_cast<size_t>(cr - at));
        at = cr + 1;
    }
    chars = scratch.data();
    count = scratch.size();
}

// A block as it is read: its times, and where its text lines (joined by LF) stand in the text of all
// blocks.
struct Block {
    double start = -1.0;
    double end = -1.0;
    size_t offset = 0;
    size_t length = 0;
};

}  // namespace

CSrtSubtitleParser::CSrtSubtitleParser(kavu::IURI* uri) : m_uri(uri ? uri->clone() : nullptr) {}

CSrtSubtitleParser::~CSrtSubtitleParser() = default;

kavu::P<kavu::IArray> CSrtSubtitleParser::parse() {
    std::vector<CSubtitleTimeline::Interval> intervals;
    return parse(intervals);
}

kavu::P<kavu::IArray> CSrtSubtitleParser::parse(std::vector<CSubtitleTimeline::Interval>& intervals) {
    if (!m_uri || m_uri->getExtension()->compareIgnoreCase(kavu::String(".srt")) != 0)
        throw CSubtitleException(kavu::String("uri has not the srt extension"));

    std::vector<Block> blocks;
    // The text lines of every block, each block's lines joined by LF, in one buffer that all the
    // subtitles share: a string of its own per subtitle costs more than its text.
    std::wstring texts;
    {
        const kavu::String text =
            kavu::New<kavu::CTextFileReader>(m_uri, kavu::CTextFileReader::ENCODING_UTF8_ELSE_CODEPAGE, kReadSize)
                ->getText();

        enum Phase { kNumberLine, kTimestampLine, kTextLines };
        Phase phase = kNumberLine;
        bool pending = false;
        Block block;
        // A block's number is read only to check it: subtitles keep file order, and the pending flag,
        // not the number, says whether a block is open (a number that reads as -1 opens one too).
        kavu::CStringTokenizerEnum lines(text, L'\n');
        // The texts are part of the file: room for all of it spares copying them at every doubling.
        texts.reserve(static_cast<size_t>(text->getByteLength()) / sizeof(wchar_t));
        int lineNumber = 0;
        std::wstring scratch;
        while (lines.hasMoreTokens()) {
            // Each line is read in place from the text.
            const wchar_t* line = nullptr;
            int units = 0;
            lines.nextTokenUnits(line, units);
            ++lineNumber;
            size_t count = static_cast<size_t>(units);
            lineWithoutCarriageReturns(line, count, scratch);

            if (count == 0) {
                if (pending)
                    blocks.push_back(block);
                pending = false;
                block = Block();
                phase = kNumberLine;
                continue;
            }
            switch (phase) {
            case kNumberLine: {
                const wchar_t* const end = line + count;
                const wchar_t* first = line;
                while (first != end && *first == L' ')
                    ++first;
                const wchar_t* last = end;
                while (last != first && last[-1] == L' ')
                    --last;
                // Plain digits are a number whatever their value; anything else goes to parseUInt to judge.
                if (!allDigits(first, static_cast<size_t>(last - first))) {
                    const kavu::String number = first == end
                                                    ? kavu::String("")
                                                    : kavu::String::wrapUTF16(first, static_cast<int>(last - first));
                    try {
                        kavu::parseUInt(number, 10);
                    } catch (const kavu::CParseError&) {
                        raiseForLine("could not parse index in line %d ", lineNumber);
                    }
                }
                pending = true;
                phase = kTimestampLine;
                break;
            }
            case kTimestampLine: {
                TimestampRuns runs;
                if (!scanTimestampLine(line, count, runs))
                    raiseForLine("could not parse timestamp in line %d ", lineNumber);
                block.start = secondsOf(line, runs.start);
                block.end = secondsOf(line, runs.end);
                block.offset = texts.size();
                phase = kTextLines;
                break;
            }
            case kTextLines:
                if (block.length > 0)
                    texts += L'\n';
                texts.append(line, count);
                block.length = texts.size() - block.offset;
                break;
            }
        }
        if (pending)
            blocks.push_back(block);
    }

    const kavu::String shared = kavu::String::fromUTF16(texts.data(), static_cast<int>(texts.size()));
    texts = std::wstring();
    kavu::P<kavu::IArray> result = kavu::New<kavu::CArray>();
    result->setCount(static_cast<int>(blocks.size()));
    std::vector<CSubtitleTimeline::Interval> read(blocks.size());
    for (size_t i = 0; i < blocks.size(); ++i) {
        const Block& block = blocks[i];
        result->set(static_cast<int>(i),
                    kavu::New<CSrtSubtitle>(block.start, block.end, shared, static_cast<int>(block.offset),
                                            static_cast<int>(block.length))
                        .get());
        read[i] = {block.start, block.end};
    }
    intervals.swap(read);
    return result;
}

}  // namespace srt
}  // namespace subtitle
