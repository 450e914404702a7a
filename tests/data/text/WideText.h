// wideOf: a String as a std::wstring, so that the data text tests compare and print results with
// GoogleTest's own string support.
#pragma once

#include <string>

#include "core/text/String.h"

namespace kavu {
namespace test {

inline std::wstring wideOf(const String& text) {
    const String wide = text.toUTF16();
    return std::wstring(wide.wideChars(), static_cast<size_t>(wide->getByteLength()) / sizeof(wchar_t));
}

}  // namespace test
}  // namespace kavu
