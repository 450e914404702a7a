// The null string of one string class S (C is its character type): an empty S, an owned copy of the
// empty text, whose only difference is that isNull answers true. One of each is a shared global
// (SharedStrings.h); null stays null across conversions.
#pragma once

#include "core/text/CCPString.h"
#include "core/text/CLatin1String.h"
#include "core/text/CUTF16String.h"
#include "core/text/CUTF32String.h"
#include "core/text/CUTF8String.h"
#include "core/text/CWCharString.h"

namespace kavu {

template <class C, class S>
class TNullString final : public S {
public:
    TNullString();

    bool isNull() const override { return true; }
};

// Each class takes the empty text its own way.
template <>
TNullString<wchar_t, CWCharString>::TNullString();
template <>
TNullString<unsigned char, CUTF16String>::TNullString();
template <>
TNullString<unsigned char, CUTF8String>::TNullString();
template <>
TNullString<unsigned int, CUTF32String>::TNullString();
template <>
TNullString<unsigned char, CCPString>::TNullString();
template <>
TNullString<char, CLatin1String>::TNullString();

}  // namespace kavu
