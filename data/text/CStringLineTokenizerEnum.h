// CStringLineTokenizerEnum: cuts a text into lines. A line ends at a line feed, a carriage return
// or any run of them, so "\r\n", "\n\r", "\r" and "\n" all end one and empty lines vanish. The text
// file reader serves its lines through one.
#pragma once

#include <vector>

#include "core/object/CObject.h"
#include "core/text/String.h"

namespace kavu {

class CStringLineTokenizerEnum : public CObject {
public:
    // Works on a UTF-16 copy of the text, which ends at its first NUL character.
    explicit CStringLineTokenizerEnum(const String& text);

    // Characters are left.
    bool hasMoreTokens() const;
    // The next line as an independent UTF-16 string, and the cursor past the line breaks after it.
    // A text that begins with line breaks gives the null string once, before its first line; at the
    // end the null string.
    String nextToken();
    // The cursor goes back to the first character.
    void rewind();
    // The number of lines of the whole text; the cursor does not move.
    int countTokens() const;

private:
    // Cuts the line at `at`, moves `at` past it and its breaks; count is its number of code units.
    static const wchar_t* cutLine(const wchar_t*& at, int& count);

    std::vector<wchar_t> m_characters;
    size_t m_cursor = 0;
};

}  // namespace kavu
