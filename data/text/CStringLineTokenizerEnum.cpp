/*
 * The text is copied once into m_characters; nextToken and countTokens both cut it with cutLine,
 * so counting and reading agree.
 */
#include "data/text/CStringLineTokenizerEnum.h"

namespace kavu {

namespace {

bool isLineBreak(wchar_t c) {
    return c == L'\n' || c == L'\r';
}

}  // namespace

CStringLineTokenizerEnum::CStringLineTokenizerEnum(const String& text) {
    const String wide = String::toUTF16(text);
    const wchar_t* chars = wide.wideChars();
    const int units = wide->getByteLength() / 2;
    m_characters.reserve(static_cast<size_t>(units) + 1);
    for (int i = 0; i < units && chars[i] != 0; ++i)
        m_characters.push_back(chars[i]);
    // The closing NUL is the sentinel: cutLine has no length check, and neither of its loops steps
    // over a NUL.
    m_characters.push_back(0);
}

bool CStringLineTokenizerEnum::hasMoreTokens() const {
    return m_characters[m_cursor] != 0;
}

const wchar_t* CStringLineTokenizerEnum::cutLine(const wchar_t*& at, int& count) {
    const wchar_t* start = at;
    while (*at != 0 && !isLineBreak(*at))
        ++at;
    count = static_cast<int>(at - start);
    // Taking the whole run of breaks means a later call starts on a line or at the end; count is 0
    // only at the end or for breaks that open the text.
    while (isLineBreak(*at))
        ++at;
    return start;
}

String CStringLineTokenizerEnum::nextToken() {
    const wchar_t* at = m_characters.data() + m_cursor;
    int count = 0;
    const wchar_t* line = cutLine(at, count);
    m_cursor = static_cast<size_t>(at - m_characters.data());
    if (count == 0)
        return null;
    return String::fromUTF16(line, count);
}

void CStringLineTokenizerEnum::rewind() {
    m_cursor = 0;
}

// Counts the nextToken calls a full pass takes, so "\na" gives 2, the opening null token included.
int CStringLineTokenizerEnum::countTokens() const {
    int lines = 0;
    for (const wchar_t* at = m_characters.data(); *at != 0; ++lines) {
        int count = 0;
        cutLine(at, count);
    }
    return lines;
}

}  // namespace kavu
