#include "subtitle/srt/CSrtSubtitle.h"

#include <string>

#include "core/text/ICharEncoding.h"
#include "core/text/UTF16Codec.h"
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
    // UTF-16 text, as the parser gives it, is read where it stands; other text is converted first.
    const kavu::String wide = text->hasEncoding(kavu::ICharEncoding::ID_UTF16) ? text : kavu::String::toUTF16(text);
    const unsigned char* units = static_cast<const unsigned char*>(wide->getData());
    const size_t count = static_cast<size_t>(wide->getByteLength()) / sizeof(wchar_t);

    // CRs left out and every LF written as the two characters "\n": at most twice the units.
    std::wstring line(2 * count, L'\0');
    size_t length = 0;
    // The strip rule matches "." against every character, and in the ECMAScript grammar "." stops
    // at LS and PS as well as at CR and LF: a text holding one of them never matches.
    bool matchable = true;
    for (size_t i = 0; i < count; ++i) {
        const wchar_t c = static_cast<wchar_t>(kavu::utf16UnitAt(units, static_cast<int>(2 * i)));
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
