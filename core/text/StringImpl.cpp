/*
 * Gives the string code its shared encodings, checked buffer sizes and UTF-16 lengths. Each
 * encoding function keeps a plain pointer in its own static slot, filled on the first request
 * through rememberedGlobal and reused afterwards.
 */
#include "core/text/StringImpl.h"

#include "core/globals/CGlobalObjFactory.h"
#include "core/memory/CheckedSize.h"
#include "core/text/CLatin1CharEncoding.h"
#include "core/text/CUTF16CharEncoding.h"
#include "core/text/CUTF32CharEncoding.h"
#include "core/text/CUTF8CharEncoding.h"
#include "core/text/win32/CCPCharEncoding.h"

namespace kavu {
namespace stringImpl {

TextBuffer<unsigned char> allocateResult(int64_t byteLength, int terminator) {
    // The sum is made in 64 bits: 2147483646 bytes plus a terminator of 1 just fits, while a
    // terminator of 2 is refused.
    const int size = checkedSize(byteLength + terminator, "A string holds at most 2147483647 bytes.");
    return TextBuffer<unsigned char>(allocateText<unsigned char>(size));
}

int unitBytes(int count, int unitSize) {
    if (count == -1)
        return -1;
    // Widening must precede the multiplication: 536870912 units of 4 bytes make 2147483648, one
    // more than an int holds.
    return checkedSize(int64_t(count) * unitSize, "A string holds at most 2147483647 bytes.");
}

ICharEncoding* utf8Encoding() {
    // Static storage starts out null, which rememberedGlobal reads as not yet requested.
    static ICharEncoding* s_encoding;
    return rememberedGlobal(s_encoding,
                            [] { return static_cast<ICharEncoding*>(getGlobal<CUTF8CharEncoding>().get()); });
}

ICharEncoding* utf16Encoding() {
    static ICharEncoding* s_encoding;
    return rememberedGlobal(s_encoding,
                            [] { return static_cast<ICharEncoding*>(getGlobal<CUTF16CharEncoding>().get()); });
}

ICharEncoding* utf32Encoding() {
    static ICharEncoding* s_encoding;
    return rememberedGlobal(s_encoding,
                            [] { return static_cast<ICharEncoding*>(getGlobal<CUTF32CharEncoding>().get()); });
}

ICharEncoding* codePageEncoding() {
    static ICharEncoding* s_encoding;
    return rememberedGlobal(s_encoding, [] { return static_cast<ICharEncoding*>(getGlobal<CCPCharEncoding>().get()); });
}

ICharEncoding* latin1Encoding() {
    static ICharEncoding* s_encoding;
    return rememberedGlobal(s_encoding,
                            [] { return static_cast<ICharEncoding*>(getGlobal<CLatin1CharEncoding>().get()); });
}

// One letter followed by a surrogate pair is 3 units, so 6 bytes are passed and 2 characters
// counted. The text must not be null, since wcslen reads it at once.
int textLength(const wchar_t* utf16) {
    const int units = static_cast<int>(std::wcslen(utf16));
    return utf16Encoding()->countChars(reinterpret_cast<const unsigned char*>(utf16), 2 * units, 0);
}

}  // namespace stringImpl
}  // namespace kavu
