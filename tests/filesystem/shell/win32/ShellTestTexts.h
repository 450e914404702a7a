// Texts for the assertions of the shell objects' tests: strings and URIs as narrow text.
#pragma once

#include <string>

#include "core/object/P.h"
#include "core/text/String.h"
#include "data/uri/IURI.h"

namespace kavu {
namespace win32 {

inline std::string narrow(const String& text) {
    return String::toCodePage(text).narrowChars();
}

// "(none)" for a null URI, so a missing URI fails a comparison instead of the test.
inline std::string textOf(const P<IURI>& uri) {
    return uri ? narrow(uri->toString()) : std::string("(none)");
}

}  // namespace win32
}  // namespace kavu
