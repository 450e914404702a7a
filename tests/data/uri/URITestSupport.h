// Helpers of the URI and paths tests: components shown as wide texts, with a marker for the null
// string, so a table can name an absent component as nullptr and GoogleTest prints both sides.
#pragma once

#include <string>

#include "core/text/String.h"

namespace kavu {
namespace test {

inline std::wstring shown(const String& text) {
    if (text->isNull())
        return L"<null>";
    const String wide = text.toUTF16();
    return std::wstring(wide.wideChars(), static_cast<size_t>(wide->getByteLength()) / sizeof(wchar_t));
}

inline std::wstring shown(const wchar_t* text) {
    return text ? std::wstring(text) : std::wstring(L"<null>");
}

// A String for a table entry: nullptr is the null string.
inline String textOrNull(const wchar_t* text) {
    return text ? String::copyOf(text) : String(null);
}

}  // namespace test
}  // namespace kavu
