// How the tests see a kavu::String: GoogleTest prints one (and a P<IString>) as its text in a failed
// assertion, and a test compares one (or a URI's) as the text a narrow runtime call, a UTF-8 reader or
// a wide Windows call would get, and makes a URI of a text.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <type_traits>

#include "core/object/New.h"
#include "core/object/P.h"
#include "core/text/IString.h"
#include "core/text/String.h"
#include "data/uri/CURI.h"
#include "data/uri/IURI.h"

namespace kavu {
namespace test {

// In the ANSI code page, as the runtime's narrow functions take it: what the code page cannot hold is
// left out. The null string gives "".
inline std::string narrow(const String& text) {
    return String::toCodePage(text).narrowChars();
}

// In UTF-8, every character; the null string gives "".
inline std::string textOf(const String& text) {
    const String utf8 = String::toUTF8(text);
    return std::string(utf8.narrowChars(), static_cast<size_t>(utf8->getByteLength()));
}

// Every UTF-16 unit, a NUL among them too; the null string gives L"".
inline std::wstring wideOf(const String& text) {
    const String wide = String::toUTF16(text);
    return std::wstring(wide.wideChars(), static_cast<size_t>(wide->getByteLength()) / sizeof(wchar_t));
}

// The URI of a text, parsed as CURI parses it.
inline P<IURI> uriOf(const char* text) {
    return New<CURI>(String(text));
}

// A URI's text in the code page, or "<null>" for no URI, so that a missing URI fails a comparison
// instead of the test.
inline std::string uriTextOf(IURI* uri) {
    return uri ? narrow(uri->toString()) : std::string("<null>");
}

// The UTF-16 text, or "<null>" for the null string, so that a null fails a comparison with "".
inline std::wstring shown(const String& text) {
    return text->isNull() ? std::wstring(L"<null>") : wideOf(text);
}

}  // namespace test

// Found by argument-dependent lookup: a failed assertion shows "text" in UTF-8, or null.
inline void PrintTo(const String& text, std::ostream* out) {
    if (text->isNull())
        *out << "null";
    else
        *out << '"' << test::textOf(text) << '"';
}

template <class S, class = std::enable_if_t<std::is_convertible<S*, IString*>::value>>
void PrintTo(const P<S>& text, std::ostream* out) {
    if (text.isNull())
        *out << "(no string)";
    else
        PrintTo(String(text.get()), out);
}

}  // namespace kavu
