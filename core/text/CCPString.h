// A string in the ANSI code page of the system: what String(const char*) references, and the form
// the runtime's narrow functions take. Decoded one byte per character.
#pragma once

#include "core/text/CString.h"

namespace kavu {

class CCPString : public CString {
public:
    // byteLength -1: NUL-terminated (and marked so); charCount -1: counted.
    CCPString(const unsigned char* data, int byteLength, int charCount, int storageMode);
    // An owned, NUL-terminated code-page copy of source; characters the code page cannot hold in
    // one byte are left out.
    explicit CCPString(IString* source);
};

}  // namespace kavu
