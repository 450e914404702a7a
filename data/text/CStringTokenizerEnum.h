// CStringTokenizerEnum: cuts a text into the pieces between occurrences of one delimiter character.
// The URI code splits paths and query strings with it, the subtitle parser its lines and the MAC
// address parser its addresses.
#pragma once

#include "core/object/CObject.h"
#include "core/text/String.h"

namespace kavu {

// Works on a UTF-16 copy of the text, by code unit: the delimiter is one UTF-16 code unit, and a
// character outside the basic multilingual plane counts as two units. Each nextToken steps over
// exactly one delimiter, so "a,,b" gives "a", a null token and "b"; a delimiter at the very end
// gives no token after it, and an empty text has no token at all.
class CStringTokenizerEnum : public CObject {
public:
    CStringTokenizerEnum(const String& text, wchar_t delimiter);
    CStringTokenizerEnum(const CStringTokenizerEnum&) = delete;
    CStringTokenizerEnum& operator=(const CStringTokenizerEnum&) = delete;

    // False once the cursor has reached the end of the text.
    bool hasMoreTokens() const { return m_cursor != m_end; }
    // The units up to the next delimiter as an independent UTF-16 string; an empty piece (and a
    // call at the end) gives the null string.
    String nextToken();
    // The same step as nextToken, with the token's units read in place instead of copied: units
    // points into the tokenizer's own UTF-16 copy and stays valid while the tokenizer lives; count
    // is 0 where nextToken gives the null string. For callers that read a great many tokens, such
    // as the lines of a subtitle file.
    void nextTokenUnits(const wchar_t*& units, int& count);

private:
    wchar_t m_delimiter;
    // The UTF-16 form of the text; its units are read by pointer up to m_end, so a NUL character
    // inside the text is a character like any other.
    String m_characters;
    const wchar_t* m_cursor;
    const wchar_t* m_end;
};

}  // namespace kavu
