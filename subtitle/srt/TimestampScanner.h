// Finds the start and end times of a SubRip timestamp line ("00:00:01,000 --> 00:00:02,500"): the
// start time at the first character, then anything, the arrow "-->", anything, the end time and
// anything up to the end of the line, as the pattern
// "(\d+):(\d+):(\d+),(\d+).*-->(?:.*\D)?(\d+):(\d+):(\d+),(\d+)(?:\D.*)?" reads it: its "." holds no
// line terminator (LF, CR, U+2028, U+2029), its "\D" may. Each time is four runs of digits,
// hours:minutes:seconds,millis, every run read whole; the end time is the last time on the line after the arrow. The
// SRT parser reads each run as a number. A scanner, not a regular expression, so a line of any length is read in linear
// time and constant stack depth.
#pragma once

#include <cstddef>

namespace subtitle {
namespace srt {

// A run of decimal digits, as offsets into the line: [begin, end).
struct DigitRun {
    size_t begin = 0;
    size_t end = 0;
};

// The four runs of each time: hours, minutes, seconds, milliseconds.
struct TimestampRuns {
    DigitRun start[4];
    DigitRun end[4];
};

// True when the whole line is a timestamp line; runs then holds where each number stands.
bool scanTimestampLine(const wchar_t* line, size_t length, TimestampRuns& runs);

}  // namespace srt
}  // namespace subtitle
