// A string of UTF-32 code points in host order; every 32-bit value is one character.
#pragma once

#include "core/text/CString.h"

namespace kavu {

class CUTF32String : public CString {
public:
    // count is in code points (the byte length is four times it); -1: zero-terminated (and marked so).
    CUTF32String(const unsigned int* data, int count, int storageMode);
};

}  // namespace kavu
