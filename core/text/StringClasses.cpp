/*
 * Binds each concrete string class to one text encoding and builds the null strings on top of
 * them. The constructors hold no logic of their own: they turn their arguments into what the
 * CString base expects, mostly adding the shared encoding from StringImpl, and leave storage to
 * the base. One form takes raw text with a storage mode, the other takes an existing IString as
 * source. The null strings go through the raw form with a length of zero.
 */
#include "core/text/CCPString.h"
#include "core/text/CLatin1String.h"
#include "core/text/CUTF16String.h"
#include "core/text/CUTF32String.h"
#include "core/text/CUTF8String.h"
#include "core/text/CWCharString.h"
#include "core/text/StringImpl.h"
#include "core/text/TNullString.h"

namespace kavu {

using namespace stringImpl;

// A length of -1 means the text is NUL-terminated and marks it so; any other length is marked
// NUL-terminated only by a copy, which appends the terminator itself.

CWCharString::CWCharString(const wchar_t* data, int byteLength, int charCount, int storageMode)
    : CString(reinterpret_cast<const unsigned char*>(data), byteLength, charCount, byteLength == -1, utf16Encoding(),
              storageMode) {}

CWCharString::CWCharString(IString* source) : CString(source, utf16Encoding()) {}

// Same encoding as CWCharString, but the text arrives as bytes. Both take byteLength in bytes, not
// units: "ab" has byteLength 4 and charCount 2.
CUTF16String::CUTF16String(const unsigned char* data, int byteLength, int charCount, int storageMode)
    : CString(data, byteLength, charCount, byteLength == -1, utf16Encoding(), storageMode) {}

CUTF8String::CUTF8String(const unsigned char* data, int byteLength, int charCount, int storageMode)
    : CString(data, byteLength, charCount, byteLength == -1, utf8Encoding(), storageMode) {}

CUTF8String::CUTF8String(IString* source) : CString(source, utf8Encoding()) {}

// Here the length is a count of code points, so it serves as charCount unchanged and is scaled for
// the bytes: 3 becomes 12. The -1 must survive that scaling, because the base needs it too.
CUTF32String::CUTF32String(const unsigned int* data, int count, int storageMode)
    : CString(reinterpret_cast<const unsigned char*>(data), unitBytes(count, 4), count, count == -1, utf32Encoding(),
              storageMode) {}

CCPString::CCPString(const unsigned char* data, int byteLength, int charCount, int storageMode)
    : CString(data, byteLength, charCount, byteLength == -1, codePageEncoding(), storageMode) {}

CCPString::CCPString(IString* source) : CString(source, codePageEncoding()) {}

CLatin1String::CLatin1String(const char* data, int byteLength, int storageMode)
    : CString(data, byteLength, storageMode) {}

CLatin1String::CLatin1String(IString* source) : CString(source, latin1Encoding()) {}

namespace {

// These arrays are constant-initialized, so they hold their zeros even if a null string is made
// while other static objects are still being constructed.
const wchar_t kEmptyWide[1] = {0};
const unsigned char kEmptyBytes[4] = {0, 0, 0, 0};
const unsigned int kEmptyCodePoints[1] = {0};

}  // namespace

// The null strings own a copy of the empty text, so their bytes are an encoded NUL.
template <>
TNullString<wchar_t, CWCharString>::TNullString() : CWCharString(kEmptyWide, 0, 0, CString::COPY) {}
// The length is 0 rather than -1, so the terminator comes from the copy and not from a claim about
// kEmptyBytes.
template <>
TNullString<unsigned char, CUTF16String>::TNullString() : CUTF16String(kEmptyBytes, 0, 0, CString::COPY) {}
template <>
TNullString<unsigned char, CUTF8String>::TNullString() : CUTF8String(kEmptyBytes, 0, 0, CString::COPY) {}
template <>
TNullString<unsigned int, CUTF32String>::TNullString() : CUTF32String(kEmptyCodePoints, 0, CString::COPY) {}
template <>
TNullString<unsigned char, CCPString>::TNullString() : CCPString(kEmptyBytes, 0, 0, CString::COPY) {}
template <>
TNullString<char, CLatin1String>::TNullString()
    : CLatin1String(reinterpret_cast<const char*>(kEmptyBytes), 0, CString::COPY) {}

}  // namespace kavu
