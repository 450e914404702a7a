/*
 * Copies text between String and std::wstring by explicit length, so embedded NULs survive;
 * wideNameOf adds a check that refuses them.
 */
#include "core/text/WideText.h"

#include <cstdint>

#include "core/errors/CInvalidArgError.h"
#include "core/memory/CheckedSize.h"

namespace kavu {

std::wstring wideTextOf(const String& text) {
    const String wide = String::toUTF16(text);
    // The units of the UTF-16 copy, not the string's characters: a pair of them is one character.
    const size_t units = static_cast<size_t>(wide->getByteLength()) / sizeof(wchar_t);
    return std::wstring(wide.wideChars(), units);
}

std::wstring wideNameOf(const String& text, const char* argument, const char* method) {
    std::wstring wide = wideTextOf(text);
    // The search covers the whole counted length, so it finds a NUL that a C string function would
    // take for the end.
    if (wide.find(L'\0') != std::wstring::npos)
        throw CInvalidArgError(String(argument), String(method));
    return wide;
}

String stringOfWide(const wchar_t* text, size_t count) {
    // The size is computed in 64 bits and checked before count is narrowed to int.
    const int64_t bytes = static_cast<int64_t>(count) * static_cast<int64_t>(sizeof(wchar_t));
    checkedSize(bytes, "A text holds at most 2147483647 bytes.");
    return String::fromUTF16(text, static_cast<int>(count));
}

String stringOfWide(const std::wstring& text) {
    return stringOfWide(text.data(), text.size());
}

}  // namespace kavu
