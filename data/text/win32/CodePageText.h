// The ANSI code page as the text file reader needs it from Windows: whether its characters may take
// more than one byte, and text in such a code page converted in one piece.
#pragma once

#include "core/text/String.h"

namespace kavu {
namespace win32 {

bool codePageIsMultiByte();

// An independent UTF-16 copy of size bytes in the ANSI code page, converted in one piece so that no
// character of a multi-byte code page is split.
String fromMultiByteCodePage(const unsigned char* bytes, int size);

}  // namespace win32
}  // namespace kavu
