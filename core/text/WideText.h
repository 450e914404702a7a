// The one conversion between kavu::String and the UTF-16 text that the Windows API takes and gives
// back. Nothing is lost on the way: a character above U+FFFF is two units there, and a NUL stays a
// unit of the text instead of ending it.
#pragma once

#include <cstddef>
#include <string>

#include "core/text/String.h"

namespace kavu {

// The UTF-16 units of text: size() counts them, c_str() ends them with a NUL, and data() is writable
// for the calls that take a non-const text. A null text gives an empty copy.
std::wstring wideTextOf(const String& text);

// The same for a text that Windows reads up to its first NUL (a path, a name, a key): one that holds
// U+0000 raises CInvalidArgError naming argument and method instead of reaching Windows cut short.
std::wstring wideNameOf(const String& text, const char* argument, const char* method);

// A UTF-16 string of the count units at text, a NUL among them included. COutOfmemoryException for a
// count past the largest string.
String stringOfWide(const wchar_t* text, size_t count);
String stringOfWide(const std::wstring& text);

}  // namespace kavu
