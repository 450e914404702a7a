// Helpers for the comparison and search tests: the string a case runs on in every class that holds
// its text (plus an unterminated UTF-16 string that references a longer buffer, so no operation may
// read past its byte length), the null strings of every class, and a readable check of positions.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/text/IString.h"
#include "core/text/SharedStrings.h"
#include "core/text/String.h"
#include "tests/core/text/StringOperandSupport.h"
#include "tests/core/text/StringTestSupport.h"

namespace kavu {
namespace test {

// Calls f(name, string) for the text in each class that holds it exactly, and once more for a
// UTF-16 string over the same units followed, in memory, by other text.
inline void forEachForm(const CodePoints& text, const std::function<void(const std::string&, IString*)>& f) {
    for (StringClass c : kAllClasses) {
        if (keptBy(c, text) != text)
            continue;
        String string = makeString(c, text);
        f(nameOf(c), string.get());
    }
    const std::wstring units = wideOf(text);
    const std::wstring buffer = units + L"abc\x00E4\x00C4";
    String wrapped = String::wrapUTF16(buffer.c_str(), static_cast<int>(units.size()));
    f("unterminated CWCharString", wrapped.get());
}

// The null string of every class, which must behave as an empty string.
inline void forEachNull(const std::function<void(const std::string&, IString*)>& f) {
    f("null UTF-8", getNullUTF8String());
    f("null UTF-16", getNullUTF16String());
    f("null UTF-16 bytes", getNullUTF16BytesString());
    f("null UTF-32", getNullUTF32String());
    f("null code page", getNullCodePageString());
    f("null Latin-1", getNullLatin1String());
}

// Calls f(name, text) with the operand in each argument kind that carries it unchanged:
// const char* (Latin-1), const wchar_t* and a string of every class.
template <class F>
void forEachOperand(const CodePoints& text, F&& f) {
    forEachOperandText(text, [&](const Operand& operand, const OperandText& value) {
        value.apply([&](auto argument) { f(operand.name(), argument); });
    });
}

inline std::string describe(IString::Position p) {
    return "{" + std::to_string(p.charIndex) + "," + std::to_string(p.byteOffset) + "}";
}

// The position of character index in the string, or no position for -1.
inline IString::Position positionOf(IString* string, int index) {
    return index == -1 ? IString::Position::none() : string->getPosition(index);
}

inline ::testing::AssertionResult samePosition(IString::Position actual, IString::Position expected) {
    if (actual == expected)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << describe(actual) << " instead of " << describe(expected);
}

}  // namespace test
}  // namespace kavu
