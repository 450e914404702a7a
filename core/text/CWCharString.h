// A string in UTF-16 given as wchar_t characters: the form that wide Windows calls take, and that
// String(const wchar_t*) references.
#pragma once

#include "core/text/CString.h"

namespace kavu {

class CWCharString : public CString {
public:
    // byteLength is twice the characters; -1: NUL-terminated (and marked so). charCount -1: counted.
    CWCharString(const wchar_t* data, int byteLength, int charCount, int storageMode);
    // An owned, NUL-terminated UTF-16 copy of source; surrogate code points and code points above
    // U+10FFFF are left out.
    explicit CWCharString(IString* source);
};

}  // namespace kavu
