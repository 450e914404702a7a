// The process-wide shared strings: the empty UTF-8 string that String() holds and the null string of
// each string class. Global objects of the global object factory, each with its own key and creator,
// made on first use and kept until teardown.
#pragma once

#include "core/object/P.h"
#include "core/text/IString.h"

namespace kavu {

// Each returns the shared object without adding a reference; the factory keeps it alive.
IString* getSharedEmptyString();
IString* getNullUTF8String();
IString* getNullUTF16String();       // the CWCharString class
IString* getNullUTF16BytesString();  // the CUTF16String class
IString* getNullUTF32String();
IString* getNullCodePageString();
IString* getNullLatin1String();

// Their creators (core/globals/CoreBindings.cpp).
P<IString> createSharedEmptyString();
P<IString> createNullUTF8String();
P<IString> createNullUTF16String();
P<IString> createNullUTF16BytesString();
P<IString> createNullUTF32String();
P<IString> createNullCodePageString();
P<IString> createNullLatin1String();

}  // namespace kavu
