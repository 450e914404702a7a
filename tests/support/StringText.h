// How the tests see a kavu::String: GoogleTest prints one (and a P<IString>) as its text in a failed
// assertion, and a test compares one (or a URI's) as the text a narrow runtime call or a UTF-8 reader
// would get (the wide text is core/text/WideText.h's), and makes a URI of a text.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <type_traits>

#include "core/object/New.h"
#include "core/object/P.h"
#include "core/text/IString.h"
#include "core/text/String.h"
#include "core/text/WideText.h"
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

// The URI of a text, parsed as CURI parses it.
inline P<IURI> uriOf(const char* text) {
    return New<CURI>(String(text));
}

// A URI's text in UTF-8, so that characters outside the code page are compared too, or "<null>" for
// no URI, so that a missing URI fails a comparison instead of the test.
inline std::string uriTextOf(IURI* uri) {
    return uri ? textOf(uri->toString()) : std::string("<null>");
}

// The UTF-16 text, or "<null>" for the null string, so that a null fails a comparison with "".
inline std::wstring shown(const String& text) {
    return text->isNull() ? std::wstring(L"<null>") : wideTextOf(text);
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
