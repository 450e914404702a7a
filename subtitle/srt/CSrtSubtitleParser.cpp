#include "subtitle/srt/CSrtSubtitleParser.h"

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

int readRun(const std::wstring& line, const DigitRun& run) {
    return kavu::parseInt(kavu::String::wrapUTF16(line.data() + run.begin, static_cast<int>(run.end - run.begin)),
                          10);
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
        const kavu::String token = kavu::String::toUTF16(lines.nextToken());
        ++lineNumber;
        const wchar_t* chars = token.wideChars();
        const size_t count = static_cast<size_t>(token->getByteLength()) / sizeof(wchar_t);
        line.clear();
        for (size_t i = 0; i < count; ++i) {
            if (chars[i] != L'\r')
                line += chars[i];
        }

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
            const kavu::String number =
                first == std::wstring::npos
                    ? kavu::String("")
                    : kavu::String::wrapUTF16(line.data() + first, static_cast<int>(last - first + 1));
            try {
                kavu::parseUInt(number, 10);
            } catch (const kavu::CParseError&) {
                raiseForLine("could not parse index in line %d ", lineNumber);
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
