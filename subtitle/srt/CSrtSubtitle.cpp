#include "subtitle/srt/CSrtSubtitle.h"

#include <string>

#include "subtitle/srt/MarkupStripper.h"

namespace subtitle {
namespace srt {

CSrtSubtitle::CSrtSubtitle(double start, double end, const kavu::String& text)
    : m_start(start), m_end(end), m_text(cleanText(text)) {}

CSrtSubtitle::~CSrtSubtitle() = default;

double CSrtSubtitle::getStart() const {
    return m_start;
}

double CSrtSubtitle::getEnd() const {
    return m_end;
}

kavu::String CSrtSubtitle::getText() const {
    return m_text;
}

kavu::String CSrtSubtitle::cleanText(const kavu::String& text) {
    const kavu::String wide = kavu::String::toUTF16(text);
    const wchar_t* chars = wide.wideChars();
    const size_t count = static_cast<size_t>(wide->getByteLength()) / sizeof(wchar_t);

    std::wstring line;
    line.reserve(count + count / 8);
    // The strip rule matches "." against every character, and in the ECMAScript grammar "." stops
    // at LS and PS as well as at CR and LF: a text holding one of them never matches.
    bool matchable = true;
    for (size_t i = 0; i < count; ++i) {
        const wchar_t c = chars[i];
        if (c == L'\r')
            continue;
        if (c == L'\n') {
            line += L"\\n";
            continue;
        }
        if (c == L'\u2028' || c == L'\u2029')
            matchable = false;
        line += c;
    }
    if (matchable)
        line = stripMarkupPairs(line);

    std::wstring cleaned;
    cleaned.reserve(line.size());
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == L'\\' && i + 1 < line.size() && line[i + 1] == L'n') {
            cleaned += L'\n';
            ++i;
        } else {
            cleaned += line[i];
        }
    }
    return kavu::String::fromUTF16(cleaned.data(), static_cast<int>(cleaned.size()));
}

}  // namespace srt
}  // namespace subtitle
