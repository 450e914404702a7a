// Helpers of the URI and paths tests: table entries shown as wide texts, with a marker for the null
// string (as shown gives for a String), so a table can name an absent component as nullptr and
// GoogleTest prints both sides.
#pragma once

#include <string>

#include "core/text/String.h"
#include "tests/support/StringText.h"

namespace kavu {
namespace test {

inline std::wstring shown(const wchar_t* text) {
    return text ? std::wstring(text) : std::wstring(L"<null>");
}

// A String for a table entry: nullptr is the null string.
inline String textOrNull(const wchar_t* text) {
    return text ? String::copyOf(text) : String(null);
}

}  // namespace test
}  // namespace kavu
