// A string in UTF-8: the class for text read from UTF-8 files and formats, and for edits whose
// inserted characters the original encoding cannot hold.
#pragma once

#include "core/text/CString.h"

namespace kavu {

class CUTF8String : public CString {
public:
    // byteLength -1: NUL-terminated (and marked so); charCount -1: counted.
    CUTF8String(const unsigned char* data, int byteLength, int charCount, int storageMode);
    // An owned, NUL-terminated UTF-8 copy of source; code points above U+10FFFF are left out.
    explicit CUTF8String(IString* source);
};

}  // namespace kavu
