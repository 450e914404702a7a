// The text forms that CURI works on: components as UTF-32 copies (the URI algorithms count code
// points), their conversion back to strings, and the "%XX" escapes of their UTF-8 bytes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "core/text/String.h"

namespace kavu {
namespace uritext {

using Text = std::u32string;
using OptText = std::optional<Text>;

Text textOf(const String& string);
// Null for the null string.
OptText optTextOf(const String& string);

// Through UTF-16 units: a code point above U+10FFFF, which UTF-16 cannot hold, becomes U+FFFD.
String stringOf(const Text& text);
String stringOf(const OptText& text);

// The code point's UTF-8 bytes, or those of U+FFFD for one that UTF-8 cannot hold.
void appendUTF8(std::string& out, char32_t c);
String utf8StringOf(const Text& text);

// "%" and the byte's two upper-case digits.
void appendEscape(Text& out, unsigned char byte);
// The escapes of the code point's UTF-8 bytes.
void appendEscapedCodePoint(Text& out, char32_t c);
// The byte of the escape at i, or -1 when there is no complete escape there.
int escapedByte(const Text& text, size_t i);

}  // namespace uritext
}  // namespace kavu
