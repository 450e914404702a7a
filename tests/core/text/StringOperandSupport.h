// Helpers for the tests of the token, trimming, case-mapping and edit operations: the other operand
// of an operation in each of its kinds (Latin-1 text, UTF-16 text, a string of any class), and checks
// of a result's text, encoding and terminator.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/text/ICharEncoding.h"
#include "core/text/SharedStrings.h"
#include "core/text/String.h"
#include "tests/core/text/StringTestSupport.h"

namespace kavu {
namespace test {

inline CodePoints cps(const std::u32string& text) {
    return CodePoints(text.begin(), text.end());
}

// UTF-16 units of the code points, supplementary ones as surrogate pairs.
inline std::wstring wideOf(const CodePoints& text) {
    std::wstring result;
    for (unsigned int cp : text) {
        if (cp >= 0x10000) {
            result.push_back(static_cast<wchar_t>(0xD800 + ((cp - 0x10000) >> 10)));
            result.push_back(static_cast<wchar_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            result.push_back(static_cast<wchar_t>(cp));
        }
    }
    return result;
}

// One byte per code point; meant for code points up to U+00FF.
inline std::string latin1Of(const CodePoints& text) {
    std::string result;
    for (unsigned int cp : text)
        result.push_back(static_cast<char>(cp));
    return result;
}

// The other text of an operation in one of its argument kinds.
struct Operand {
    enum Kind { Latin1Text, UTF16Text, StringArg };
    Kind kind;
    StringClass stringClass;

    std::string name() const {
        if (kind == Latin1Text)
            return "const char*";
        if (kind == UTF16Text)
            return "const wchar_t*";
        return nameOf(stringClass);
    }

    // Whether this kind carries the code points unchanged.
    bool holds(const CodePoints& text) const {
        for (unsigned int cp : text) {
            if (cp == 0)
                return false;
            if (kind == Latin1Text && cp > 0xFF)
                return false;
            if (kind == UTF16Text && (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)))
                return false;
        }
        return kind != StringArg || keptBy(stringClass, text) == text;
    }
};

// Both raw-text kinds and a string of every class.
inline std::vector<Operand> allOperands() {
    std::vector<Operand> result = {{Operand::Latin1Text, StringClass::UTF8}, {Operand::UTF16Text, StringClass::UTF8}};
    for (StringClass c : kAllClasses)
        result.push_back({Operand::StringArg, c});
    return result;
}

// The operand's text kept alive for the length of a call.
class OperandText {
public:
    OperandText(const Operand& operand, const CodePoints& text)
        : m_kind(operand.kind),
          m_latin1(latin1Of(text)),
          m_wide(wideOf(text)),
          m_string(operand.kind == Operand::StringArg ? makeString(operand.stringClass, text) : String()) {}

    const char* latin1() const { return m_latin1.c_str(); }
    const wchar_t* wide() const { return m_wide.c_str(); }
    IString* string() const { return m_string.get(); }

    // Calls f with the operand in its kind: const char*, const wchar_t* or IString*.
    template <class F>
    auto apply(F&& f) const {
        if (m_kind == Operand::Latin1Text)
            return f(latin1());
        if (m_kind == Operand::UTF16Text)
            return f(wide());
        return f(string());
    }

private:
    Operand::Kind m_kind;
    std::string m_latin1;
    std::wstring m_wide;
    String m_string;
};

// Calls f(operand, value) for each argument kind that carries text unchanged, value holding the
// text in that kind.
template <class F>
void forEachOperandText(const CodePoints& text, F&& f) {
    for (const Operand& operand : allOperands()) {
        if (!operand.holds(text))
            continue;
        OperandText value(operand, text);
        f(operand, value);
    }
}

// The shared null string of class c.
inline String nullStringOf(StringClass c) {
    switch (c) {
    case StringClass::WChar: return String(getNullUTF16String());
    case StringClass::UTF16Bytes: return String(getNullUTF16BytesString());
    case StringClass::UTF8: return String(getNullUTF8String());
    case StringClass::UTF32: return String(getNullUTF32String());
    case StringClass::CodePage: return String(getNullCodePageString());
    case StringClass::Latin1: return String(getNullLatin1String());
    }
    return String(null);
}

// The result holds exactly these code points in this encoding, followed by an encoded NUL.
inline void expectTerminatedText(IString* result, const CodePoints& expected, int encodingId) {
    ASSERT_NE(nullptr, result);
    EXPECT_EQ(expected, codePointsOf(result));
    EXPECT_EQ(static_cast<int>(expected.size()), result->getLength());
    EXPECT_EQ(encodingId, result->getEncodingId());
    ASSERT_TRUE(result->isNullTerminated());
    P<ICharEncoding> encoding = result->getEncoding();
    const unsigned char* bytes = static_cast<const unsigned char*>(result->getData());
    for (int i = 0; i < encoding->getEncodedSize(0); ++i)
        EXPECT_EQ(0, bytes[result->getByteLength() + i]);
    EXPECT_FALSE(result->isNull());
}

}  // namespace test
}  // namespace kavu
