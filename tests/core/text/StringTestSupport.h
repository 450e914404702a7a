// Helpers for the string tests: strings of given code points in each of the six string classes, and
// the code points a string holds, so that one table of cases can run over every encoding.
#pragma once

#include <windows.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/object/New.h"
#include "core/text/CCPString.h"
#include "core/text/CLatin1String.h"
#include "core/text/CString.h"
#include "core/text/CUTF16String.h"
#include "core/text/CUTF32String.h"
#include "core/text/CUTF8String.h"
#include "core/text/CWCharString.h"
#include "core/text/ICharEncoding.h"
#include "core/text/String.h"

namespace kavu {
namespace test {

using CodePoints = std::vector<unsigned int>;

// The six string classes, each bound to one encoding.
enum class StringClass { WChar, UTF16Bytes, UTF8, UTF32, CodePage, Latin1 };

inline const char* nameOf(StringClass c) {
    switch (c) {
    case StringClass::WChar: return "CWCharString";
    case StringClass::UTF16Bytes: return "CUTF16String";
    case StringClass::UTF8: return "CUTF8String";
    case StringClass::UTF32: return "CUTF32String";
    case StringClass::CodePage: return "CCPString";
    case StringClass::Latin1: return "CLatin1String";
    }
    return "?";
}

inline const StringClass kAllClasses[] = {StringClass::WChar, StringClass::UTF16Bytes, StringClass::UTF8,
                                          StringClass::UTF32, StringClass::CodePage,   StringClass::Latin1};

// Every code point a string yields, read forwards through a cursor.
inline CodePoints codePointsOf(IString* text) {
    CodePoints result;
    CString::Cursor cursor(text);
    while (cursor.next())
        result.push_back(cursor.get());
    return result;
}

// A string of class c holding the given code points, converted from UTF-32 by the class's own
// conversion (so code points the class cannot hold are left out, or become "?" in Latin-1).
inline String makeString(StringClass c, const CodePoints& codePoints) {
    CodePoints terminated = codePoints;
    terminated.push_back(0);
    String utf32 = String::fromUTF32(terminated.data(), static_cast<int>(codePoints.size()));
    switch (c) {
    case StringClass::WChar: return String(New<CWCharString>(utf32.get()));
    case StringClass::UTF16Bytes: {
        String wide(New<CWCharString>(utf32.get()));
        return String::fromUTF16Bytes(static_cast<const unsigned char*>(wide->getData()), wide->getByteLength());
    }
    case StringClass::UTF8: return String(New<CUTF8String>(utf32.get()));
    case StringClass::UTF32: return utf32;
    case StringClass::CodePage: return String(New<CCPString>(utf32.get()));
    case StringClass::Latin1: return String(New<CLatin1String>(utf32.get()));
    }
    return String();
}

// Whether the ANSI code page in force holds the code point in one byte that reads back as it.
inline bool codePageHolds(unsigned int codePoint) {
    if (codePoint > 0xFFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return false;
    const wchar_t unit = static_cast<wchar_t>(codePoint);
    char bytes[8];
    BOOL usedDefault = FALSE;
    const int n =
        WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, &unit, 1, bytes, sizeof bytes, nullptr, &usedDefault);
    if (n != 1 || usedDefault)
        return false;
    wchar_t back = 0;
    return MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, bytes, 1, &back, 1) == 1 && back == unit;
}

// What class c keeps of the given code points (Latin-1 writes "?" for what it cannot hold).
inline CodePoints keptBy(StringClass c, const CodePoints& codePoints) {
    CodePoints result;
    for (unsigned int cp : codePoints) {
        switch (c) {
        case StringClass::WChar:
        case StringClass::UTF16Bytes:
            if (cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF))
                result.push_back(cp);
            break;
        case StringClass::UTF8:
            if (cp <= 0x10FFFF)
                result.push_back(cp);
            break;
        case StringClass::UTF32: result.push_back(cp); break;
        case StringClass::CodePage:
            if (codePageHolds(cp))
                result.push_back(cp);
            break;
        case StringClass::Latin1: result.push_back(cp <= 0xFF ? cp : 0x3F); break;
        }
    }
    return result;
}

inline int encodingIdOf(StringClass c) {
    switch (c) {
    case StringClass::WChar:
    case StringClass::UTF16Bytes: return ICharEncoding::ID_UTF16;
    case StringClass::UTF8: return ICharEncoding::ID_UTF8;
    case StringClass::UTF32: return ICharEncoding::ID_UTF32;
    case StringClass::CodePage: return ICharEncoding::ID_CODEPAGE;
    case StringClass::Latin1: return ICharEncoding::ID_LATIN1;
    }
    return 0;
}

// The fixture of the tests that run once for each string class: instantiate it over kAllClasses with
// classParamName. A case applies to the class when the class holds its source unchanged.
class PerClassTest : public ::testing::TestWithParam<StringClass> {
protected:
    bool applies(const CodePoints& source) const { return keptBy(GetParam(), source) == source; }
};

// Names each instance of a per-class test after its class.
inline std::string classParamName(const ::testing::TestParamInfo<StringClass>& info) {
    return nameOf(info.param);
}

// The held bytes, for comparing encoded forms.
inline std::string bytesOf(IString* text) {
    return std::string(static_cast<const char*>(text->getData()), text->getByteLength());
}

}  // namespace test
}  // namespace kavu
