// A string that shows a range of another string's bytes without copying them: every substring,
// token and trimmed string is one. It keeps its parent alive and is never NUL-terminated.
#pragma once

#include "core/text/CString.h"

namespace kavu {

class CStringSlice : public CString {
public:
    // bytes point into parent's text; the slice holds one reference to parent (a slice of a slice
    // holds the outer slice).
    CStringSlice(const unsigned char* bytes, int byteLength, int charCount, ICharEncoding* encoding, IBase* parent);
    ~CStringSlice() override;

private:
    IBase* m_parent;
};

}  // namespace kavu
