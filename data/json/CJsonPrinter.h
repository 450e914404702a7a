// CJsonPrinter: writes a variant tree as JSON text, compact (no blanks, no line breaks) or pretty
// (one member or element per line, one TAB per level). The JSON value store writes its files with
// it, and the JSON parser reads them back. One printer serves one document; printJson does both.
#pragma once

#include <cstdint>
#include <string>

#include "core/object/CObject.h"
#include "core/text/String.h"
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

    const bool m_pretty;
    // One TAB per object or array being printed, in pretty mode.
    std::wstring m_indent;
    std::wstring m_text;
};

// A printer with the flag, printing the value.
String printJson(IVariant* value, bool pretty);

}  // namespace kavu
