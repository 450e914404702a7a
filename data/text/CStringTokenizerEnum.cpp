/*
 * nextToken copies what nextTokenUnits finds, so both advance the same cursor and calls to them
 * can be mixed.
 */
#include "data/text/CStringTokenizerEnum.h"

namespace kavu {

// m_cursor and m_end point into m_characters, so the members must stay declared in this order.
CStringTokenizerEnum::CStringTokenizerEnum(const String& text, wchar_t delimiter)
    : m_delimiter(delimiter),
      m_characters(text.toUTF16()),
      m_cursor(m_characters.wideChars()),
      m_end(m_cursor + m_characters->getByteLength() / static_cast<int>(sizeof(wchar_t))) {}

String CStringTokenizerEnum::nextToken() {
    const wchar_t* units = nullptr;
    int count = 0;
    nextTokenUnits(units, count);
    return count == 0 ? String(null) : String::fromUTF16(units, count);
}

void CStringTokenizerEnum::nextTokenUnits(const wchar_t*& units, int& count) {
    const wchar_t* tokenEnd = m_cursor;
    while (tokenEnd != m_end && *tokenEnd != m_delimiter)
        ++tokenEnd;
    units = m_cursor;
    count = static_cast<int>(tokenEnd - m_cursor);
    // In "a,,b" the second call starts on the second comma: the token is empty and the cursor
    // moves past that comma to "b". At the end nothing moves.
    if (tokenEnd == m_cursor) {
        if (m_cursor != m_end)
            ++m_cursor;
        return;
    }
    m_cursor = tokenEnd != m_end ? tokenEnd + 1 : tokenEnd;
}

}  // namespace kavu
