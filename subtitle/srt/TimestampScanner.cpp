#include "subtitle/srt/TimestampScanner.h"

namespace subtitle {
namespace srt {
namespace {

bool isDigit(wchar_t c) {
    return c >= L'0' && c <= L'9';
}

// The pattern's "." stops at these, so the "any characters" stretches of a line never hold one.
bool isLineTerminator(wchar_t c) {
    return c == L'\n' || c == L'\r' || c == 0x2028 || c == 0x2029;
}

// Reads "d+:d+:d+,d+" at pos with every run whole; returns the offset after it, or 0 when none stands
// there (a time is never empty, so 0 cannot be a real end).
size_t readTime(const wchar_t* s, size_t n, size_t pos, DigitRun runs[4]) {
    static const wchar_t separators[3] = {L':', L':', L','};
    for (int i = 0; i < 4; ++i) {
        size_t begin = pos;
        while (pos < n && isDigit(s[pos]))
            ++pos;
        if (pos == begin)
            return 0;
        runs[i] = {begin, pos};
        if (i < 3) {
            if (pos >= n || s[pos] != separators[i])
                return 0;
            ++pos;
        }
    }
    return pos;
}

}  // namespace

bool scanTimestampLine(const wchar_t* s, size_t n, TimestampRuns& runs) {
    size_t afterStart = readTime(s, n, 0, runs.start);
    if (afterStart == 0)
        return false;

    // The stretches of "any characters" are the pattern's ".", which stops at line terminators; only
    // the one non-digit before the end time and the one after it may be such a character. So a line
    // holds at most two, and each must take one of those two places.
    size_t terminators[2];
    int terminatorCount = 0;
    for (size_t i = afterStart; i < n; ++i) {
        if (!isLineTerminator(s[i]))
            continue;
        if (terminatorCount == 2)
            return false;
        terminators[terminatorCount++] = i;
    }

    // The earliest arrow leaves the most room for the end time; any later time after it qualifies.
    size_t afterArrow = 0;
    for (size_t i = afterStart; i + 3 <= n; ++i) {
        if (s[i] == L'-' && s[i + 1] == L'-' && s[i + 2] == L'>') {
            afterArrow = i + 3;
            break;
        }
    }
    if (afterArrow == 0)
        return false;

    // The end time is the latest one after the arrow whose hours start after a non-digit (or right at
    // the arrow) and whose milliseconds are followed by a non-digit or the end of the line.
    for (size_t begin = n; begin-- > afterArrow;) {
        if (!isDigit(s[begin]) || (begin > afterArrow && isDigit(s[begin - 1])))
            continue;
        DigitRun end[4];
        size_t after = readTime(s, n, begin, end);
        if (after == 0)
            continue;
        bool placed = true;
        for (int t = 0; t < terminatorCount; ++t)
            placed = placed && (terminators[t] == after || (terminators[t] + 1 == begin && begin > afterArrow));
        if (!placed)
            continue;
        for (int i = 0; i < 4; ++i)
            runs.end[i] = end[i];
        return true;
    }
    return false;
}

}  // namespace srt
}  // namespace subtitle
