// CJsonPrinter: writes a variant tree as JSON text, compact (no blanks, no line breaks) or pretty
// (one member or element per line, one TAB per level). The JSON value store writes its files with
// it, and the JSON parser reads them back. One printer serves one document; printJson does both.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/object/CObject.h"
#include "core/text/String.h"
#include "core/text/TextBuffer.h"
#include "data/json/IVariant.h"

namespace kavu {

class CJsonPrinter : public CObject {
public:
    explicit CJsonPrinter(bool pretty);

    // The JSON text of the value and everything below it; the null string for a null value or an
    // object that is no variant. Strings are written with the escapes \\ \" \b \f \n \r \t and
    // otherwise unchanged; doubles with as many digits as they need to read back exactly.
    String print(IVariant* value);

private:
    void printValue(IVariant* value);
    void appendEscaped(const String& text);
    void appendText(const String& text);
    void appendInt64(int64_t value);
    void appendDouble(double value);
    // The bracket that opens an object or array, the separator and indent before each of its
    // members or elements, and the bracket that closes it.
    void openNesting(wchar_t bracket);
    void beginItem(bool first);
    void closeNesting(wchar_t bracket);

    // The text being printed, in a buffer that the result string takes over whole.
    class Output {
    public:
        void clear();
        void append(const wchar_t* units, size_t count);
        void append(const wchar_t* first, const wchar_t* last) { append(first, static_cast<size_t>(last - first)); }
        Output& operator+=(wchar_t unit) {
            if (m_size == m_capacity)
                grow(1);
            m_units[m_size++] = unit;
            return *this;
        }
        Output& operator+=(const wchar_t* text);
        Output& operator+=(const std::wstring& text) {
            append(text.data(), text.size());
            return *this;
        }
        // The text as a string; the output is empty afterwards.
        String take();

    private:
        // Room for at least more units besides the terminator, growing geometrically.
        void grow(size_t more);

        TextBuffer<wchar_t> m_units;
        size_t m_size = 0;
        // Units that fit before the terminator's place.
        size_t m_capacity = 0;
    };

    const bool m_pretty;
    // One TAB per object or array being printed, in pretty mode.
    std::wstring m_indent;
    Output m_text;
};

// A printer with the flag, printing the value.
String printJson(IVariant* value, bool pretty);

}  // namespace kavu
