// The conversion between kavu::String and the UTF-16 text of the Windows API.
#include <gtest/gtest.h>

#include <string>

#include "core/errors/CInvalidArgError.h"
#include "core/errors/COutOfmemoryException.h"
#include "core/text/WideText.h"

namespace kavu {
namespace {

// One row drives both directions. The units are a std::wstring because its stored length keeps a
// NUL inside the text.
struct WideCase {
    const char* name;
    String text;
    std::wstring units;
};

TEST(WideText, EveryUnitComesThroughBothWays) {
    // The row with the NUL gives the length 3 on both sides; built from a terminated pointer, the
    // text would end after "a".
    const WideCase cases[] = {
        {"ascii in the code page", String("report.srt"), L"report.srt"},
        {"a pair per character above U+FFFF", String::fromUTF8(u8"\U0001F600\U0001F3AC.srt"),
         L"\U0001F600\U0001F3AC.srt"},
        {"from UTF-8", String::fromUTF8(u8"\u00C7a va \U0001F600"), L"\u00C7a va \U0001F600"},
        {"a NUL inside", String::fromUTF16(L"a\0b", 3), std::wstring(L"a\0b", 3)},
        {"null", String(null), L""},
    };
    for (const WideCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring wide = wideTextOf(c.text);
        EXPECT_EQ(wide, c.units);
        EXPECT_EQ(wide.c_str()[wide.size()], L'\0');
        const String back = stringOfWide(wide);
        // The way back yields two bytes per unit, so the 10 units of "report.srt" make 20 bytes
        // whatever encoding the source had.
        EXPECT_EQ(back->getByteLength(), static_cast<int>(c.units.size() * 2));
        // Equality goes by text across encodings, and the null string equals the empty one that
        // comes back.
        EXPECT_TRUE(back == c.text);
    }
}

TEST(WideText, NamesRefuseANulInsteadOfEndingAtIt) {
    EXPECT_EQ(wideNameOf(String::fromUTF8(u8"\U0001F600a"), "name", "f"), L"\U0001F600a");
    try {
        // The 10 units are "a.txt", the NUL and ".exe". Ended at the NUL, the name would silently
        // become "a.txt".
        wideNameOf(String::fromUTF16(L"a.txt\0.exe", 10), "name with U+0000", "WideText::f");
        FAIL() << "no error";
    } catch (const CInvalidArgError& error) {
        EXPECT_TRUE(error.getArgument() == String("name with U+0000"));
        EXPECT_TRUE(error.getMethod() == String("WideText::f"));
    }
}

TEST(WideText, CountsPastTheLargestStringAreRefusedBeforeReading) {
    // The pointer is never read: the size is refused first.
    const wchar_t unit = L'x';
    // At two bytes a unit this count needs 0x80000000 bytes, one more than an int byte length can
    // hold.
    EXPECT_THROW(stringOfWide(&unit, size_t(0x40000000)), COutOfmemoryException);
}

}  // namespace
}  // namespace kavu
