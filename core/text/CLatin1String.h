// A string in Latin-1 (ISO 8859-1), one byte per character: the encoding of every const char*
// operand of the string operations.
#pragma once

#include "core/text/CString.h"

namespace kavu {

class CLatin1String : public CString {
public:
    // byteLength is also the character count; -1: NUL-terminated (and marked so).
    CLatin1String(const char* data, int byteLength, int storageMode);
    // An owned, NUL-terminated Latin-1 copy of source; code points above U+00FF become "?".
    explicit CLatin1String(IString* source);
};

}  // namespace kavu
