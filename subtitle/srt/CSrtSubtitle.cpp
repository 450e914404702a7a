#include "subtitle/srt/CSrtSubtitle.h"

#include <string>

#include "subtitle/srt/MarkupStripper.h"

namespace subtitle {
namespace srt {

CSrtSubtitle::CSrtSubtitle(double start, double end, const kavu::String& text)
    : m_start(start), m_end(end), m_texts(kavu::String::toUTF16(text)), m_offset(0), m_length(0) {
    m_length = m_texts->getByteLength() / static_cast<int>(sizeof(wchar_t));
}

CSrtSubtitle::CSrtSubtitle(double start, double end, const kavu::String& texts, int offset, int length)
    : m_start(start), m_end(end), m_texts(texts), m_offset(offset), m_length(length) {}

CSrtSubtitle::~CSrtSubtitle() = default;

double CSrtSubtitle::getStart() const {
    return m_start;
}

double CSrtSubtitle::getEnd() const {
    return m_end;
}

kavu::String CSrtSubtitle::getText() const {
    return cleanText(m_texts.wideChars() + m_offset, static_cast<size_t>(m_length));
}

kavu::String CSrtSubtitle::cleanText(const wchar_t* units, size_t count) {
    // CRs left out and every LF written as the two characters "\n": at most twice the units.
    std::wstring line(2 * count, L'\0');
    size_t length = 0;
    // The strip rule matches "." against every character, and in the ECMAScript grammar "." stops
    // at LS and PS as well as at CR and LF: a text holding one of them never matches.
    bool matchable = true;
    for (size_t i = 0; i < count; ++i) {
        const wchar_t c = units[i];
        if (c == L'\r')
            continue;
        if (c == L'\n') {
            line[length++] = L'\\';
            line[length++] = L'n';
            continue;
        }
        if (c == L'\u2028' || c == L'\u2029')
            matchable = false;
        line[length++] = c;
    }
    line.resize(length);
    if (matchable)
        line = stripMarkupPairs(line);

    // Every "\n" back to LF, written over the line itself, which only gets shorter.
    size_t cleaned = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == L'\\' && i + 1 < line.size() && line[i + 1] == L'n') {
            line[cleaned++] = L'\n';
            ++i;
        } else {
            line[cleaned++] = line[i];
        }
    }
    return kavu::String::fromUTF16(line.data(), static_cast<int>(cleaned));
}

}  // namespace srt
}  // namespace subtitle
