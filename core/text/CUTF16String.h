// A string in UTF-16 (host order) given as bytes: for UTF-16 text read from files and streams.
#pragma once

#include "core/text/CString.h"

namespace kavu {

class CUTF16String : public CString {
public:
    // byteLength -1: NUL-terminated (and marked so); charCount -1: counted.
    CUTF16String(const unsigned char* data, int byteLength, int charCount, int storageMode);
};

}  // namespace kavu
