// Forward and backward search of strings for texts, code points, text lists and character sets, and
// the trimming kernels: every case runs on the string in each class that can hold it, with the
// other text in every argument kind, through both the index and the Position form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/errors/COutOfmemoryException.h"
#include "core/object/Cast.h"
#include "core/text/CString.h"
#include "core/text/IString.h"
#include "core/text/String.h"
#include "tests/core/text/StringMatchSupport.h"

namespace kavu {
namespace {

using test::CodePoints;
using test::cps;
using test::forEachForm;
using test::forEachNull;
using test::forEachOperand;
using test::positionOf;
using test::samePosition;
using Position = IString::Position;

// One search family in either direction, so that each table check below serves the forward and the
// backward search alike. The limit is from for a forward search and upTo for a backward one.
struct Direction {
    bool backward;

    template <class T, class L>
    Position find(IString* s, const T& what, L limit, bool ignoreCase) const {
        if (backward)
            return ignoreCase ? s->findLastIgnoreCase(what, limit) : s->findLast(what, limit);
        return ignoreCase ? s->findIgnoreCase(what, limit) : s->find(what, limit);
    }

    template <class T, class L>
    Position findAnyOf(IString* s, T& list, L limit, int* which, bool ignoreCase) const {
        if (backward)
            return ignoreCase ? s->findLastAnyOfIgnoreCase(list, limit, which) : s->findLastAnyOf(list, limit, which);
        return ignoreCase ? s->findAnyOfIgnoreCase(list, limit, which) : s->findAnyOf(list, limit, which);
    }
};

const Direction kForward{false};
const Direction kBackward{true};

// Expected results are character indexes of the string searched; -1 is no position.
struct TextCase {
    std::u32string text;
    std::u32string needle;
    int limit;
    int expected;
    int expectedIgnoreCase;
};

// Each case through both the index and the Position form, with the needle in every operand kind.
template <class Cases>
void expectTextSearches(const Cases& cases, Direction direction) {
    for (const TextCase& c : cases) {
        forEachForm(cps(c.text), [&](const std::string& form, IString* s) {
            const Position limit = positionOf(s, c.limit);
            const Position expected = positionOf(s, c.expected);
            const Position expectedIgnoreCase = positionOf(s, c.expectedIgnoreCase);
            forEachOperand(cps(c.needle), [&](const std::string& kind, auto needle) {
                const std::string where = form + " in " + kind;
                EXPECT_TRUE(samePosition(direction.find(s, needle, c.limit, false), expected)) << where;
                EXPECT_TRUE(samePosition(direction.find(s, needle, limit, false), expected)) << where;
                EXPECT_TRUE(samePosition(direction.find(s, needle, c.limit, true), expectedIgnoreCase)) << where;
                EXPECT_TRUE(samePosition(direction.find(s, needle, limit, true), expectedIgnoreCase)) << where;
            });
        });
    }
}

const TextCase kFindCases[] = {
    {U"abc", U"b", 0, 1, 1},
    {U"abcabc", U"bc", 2, 4, 4},
    {U"aaab", U"aab", 0, 1, 1},
    {U"ababac", U"abac", 0, 2, 2},
    {U"abc", U"abd", 0, -1, -1},
    {U"ab", U"abc", 0, -1, -1},
    {U"abc", U"c", -1, -1, -1},
    {U"abc", U"a", 5, -1, -1},
    {U"", U"a", 0, -1, -1},
    // The empty needle is found where the search starts, even beyond the end.
    {U"", U"", 0, 0, 0},
    {U"abc", U"", 0, 0, 0},
    {U"abc", U"", 3, 3, 3},
    {U"abc", U"", -1, -1, -1},
    {U"abc", U"", 5, 5, 5},
    {U"x\u00E4b", U"\u00C4B", 0, -1, 1},
    {U"aBcAbC", U"abc", 1, -1, 3},
    {U"stra\u00DFe", U"SS", 0, -1, -1},
    {U"a\U0001F600b\U0001F600", U"\U0001F600", 2, 3, 3},
    {U"\U0001F600\U0001F601\U0001F600\U0001F602", U"\U0001F600\U0001F602", 0, 2, 2},
    {U"x\U00010400y", U"\U00010428Y", 0, -1, 1},
};

TEST(StringFind, TextsOverEveryClassAndOperandKind) {
    expectTextSearches(kFindCases, kForward);
}

struct CharCase {
    std::u32string text;
    unsigned int codePoint;
    int limit;
    int expected;
    int expectedIgnoreCase;
};

template <class Cases>
void expectCodePointSearches(const Cases& cases, Direction direction) {
    for (const CharCase& c : cases) {
        forEachForm(cps(c.text), [&](const std::string& form, IString* s) {
            const Position limit = positionOf(s, c.limit);
            const Position expected = positionOf(s, c.expected);
            const Position expectedIgnoreCase = positionOf(s, c.expectedIgnoreCase);
            EXPECT_TRUE(samePosition(direction.find(s, c.codePoint, c.limit, false), expected)) << form;
            EXPECT_TRUE(samePosition(direction.find(s, c.codePoint, limit, false), expected)) << form;
            EXPECT_TRUE(samePosition(direction.find(s, c.codePoint, c.limit, true), expectedIgnoreCase)) << form;
            EXPECT_TRUE(samePosition(direction.find(s, c.codePoint, limit, true), expectedIgnoreCase)) << form;
        });
    }
}

const CharCase kFindCharCases[] = {
    {U"abc", 'b', 0, 1, 1},
    {U"abcb", 'b', 2, 3, 3},
    {U"abc", 'a', 1, -1, -1},
    {U"abc", 'a', 5, -1, -1},
    {U"abc", 'a', -1, -1, -1},
    {U"", 'a', 0, -1, -1},
    {U"aXb", 'x', 0, -1, 1},
    {U"\u00C4B", 0xE4, 0, -1, 0},
    {U"x\U0001F600", 0x1F600, 0, 1, 1},
    {U"\U00010400", 0x10428, 0, -1, 0},
};

TEST(StringFind, CodePoints) {
    expectCodePointSearches(kFindCharCases, kForward);
}

const TextCase kFindLastCases[] = {
    {U"aXa", U"a", -1, 2, 2},
    {U"aXa", U"a", 1, 0, 0},
    {U"aXa", U"a", 0, 0, 0},
    {U"aXa", U"X", 0, -1, -1},
    {U"aaaa", U"aa", -1, 2, 2},
    {U"abcabc", U"bc", 3, 1, 1},
    {U"abcabc", U"bc", 4, 4, 4},
    {U"abc", U"a", 5, 0, 0},
    {U"ab", U"abc", -1, -1, -1},
    {U"", U"a", -1, -1, -1},
    // The empty needle: the end position without a limit, else the limit itself.
    {U"abc", U"", -1, 3, 3},
    {U"abc", U"", 1, 1, 1},
    {U"", U"", -1, 0, 0},
    {U"AbA", U"a", -1, -1, 2},
    {U"\U0001F600x\U0001F600", U"\U0001F600", -1, 2, 2},
    {U"\U0001F600x\U0001F600", U"\U0001F600", 1, 0, 0},
    {U"\u00C4x\u00E4", U"\u00C4", -1, 0, 2},
};

TEST(StringFindLast, TextsOverEveryClassAndOperandKind) {
    expectTextSearches(kFindLastCases, kBackward);
}

TEST(StringFindLast, EmptyNeedleWithoutLimitGivesTheEndPosition) {
    forEachForm(cps(U"a\u00E4\U0001F600"), [](const std::string& form, IString* s) {
        const Position end = s->findLast(L"");
        EXPECT_EQ(s->getLength(), end.charIndex) << form;
        EXPECT_EQ(s->getByteLength(), end.byteOffset) << form;
    });
}

const CharCase kFindLastCharCases[] = {
    {U"aXa", 'a', -1, 2, 2},
    {U"aXa", 'a', 1, 0, 0},
    {U"aXa", 'a', 0, 0, 0},
    {U"aXa", 'X', 0, -1, -1},
    {U"abc", 'c', 2, 2, 2},
    {U"abc", 'a', 3, 0, 0},
    {U"abc", 'a', 5, 0, 0},
    {U"", 'a', -1, -1, -1},
    {U"AXA", 'a', -1, -1, 2},
    {U"\u00E4x\u00C4", 0xE4, -1, 0, 2},
    {U"ab\U0001F600c", 0x1F600, -1, 2, 2},
    {U"\U00010400\U00010428", 0x10400, -1, 0, 1},
};

// The code page cannot decode backwards: its forward scan must give what the others give.
TEST(StringFindLast, CodePointsForwardAndBackward) {
    expectCodePointSearches(kFindLastCharCases, kBackward);
}

// A text list in every argument kind that carries all its items: UTF-16 texts, Latin-1 texts and
// strings of each class. Each list ends with a null item and starts with count -1.
class TextLists {
public:
    explicit TextLists(const std::vector<std::u32string>& items) {
        bool latin1 = true;
        for (const std::u32string& item : items) {
            m_wide.push_back(test::wideOf(cps(item)));
            m_latin1.push_back(test::latin1Of(cps(item)));
            for (char32_t c : item)
                latin1 = latin1 && c <= 0xFF;
        }
        m_hasLatin1 = latin1;
        for (test::StringClass c : test::kAllClasses) {
            bool holds = true;
            std::vector<String> strings;
            for (const std::u32string& item : items) {
                holds = holds && test::keptBy(c, cps(item)) == cps(item);
                strings.push_back(test::makeString(c, cps(item)));
            }
            if (holds)
                m_strings.push_back({test::nameOf(c), strings});
        }
    }

    // Calls f(name, list, expected count) for a fresh list of each kind.
    template <class F>
    void forEach(F&& f) const {
        std::vector<const wchar_t*> wide;
        for (const std::wstring& item : m_wide)
            wide.push_back(item.c_str());
        wide.push_back(nullptr);
        IString::TextList<const wchar_t*> wideList(wide.data());
        f(std::string("const wchar_t* list"), wideList);
        if (m_hasLatin1) {
            std::vector<const char*> latin1;
            for (const std::string& item : m_latin1)
                latin1.push_back(item.c_str());
            latin1.push_back(nullptr);
            IString::TextList<const char*> latin1List(latin1.data());
            f(std::string("const char* list"), latin1List);
        }
        for (const auto& named : m_strings) {
            std::vector<IString*> strings;
            for (const String& item : named.second)
                strings.push_back(item.get());
            strings.push_back(nullptr);
            IString::TextList<IString*> stringList(strings.data());
            f(named.first + " list", stringList);
        }
    }

private:
    std::vector<std::wstring> m_wide;
    std::vector<std::string> m_latin1;
    bool m_hasLatin1;
    std::vector<std::pair<std::string, std::vector<String>>> m_strings;
};

struct ListCase {
    std::u32string text;
    std::vector<std::u32string> items;
    int limit;
    int expected;
    int expectedWhich;
    bool ignoreCase;
};

// Each case with the list in every kind, through both forms; the count of -1 is resolved in place.
template <class Cases>
void expectListSearches(const Cases& cases, Direction direction) {
    for (const ListCase& c : cases) {
        TextLists lists(c.items);
        forEachForm(cps(c.text), [&](const std::string& form, IString* s) {
            const Position expected = positionOf(s, c.expected);
            lists.forEach([&](const std::string& kind, auto& list) {
                const std::string where = form + " in " + kind;
                int which = -7;
                const Position found = direction.findAnyOf(s, list, c.limit, &which, c.ignoreCase);
                EXPECT_TRUE(samePosition(found, expected)) << where;
                EXPECT_EQ(c.expectedWhich, which) << where;
                EXPECT_EQ(static_cast<int>(c.items.size()), list.count) << where;
                const Position limit = positionOf(s, c.limit);
                const Position again = direction.findAnyOf(s, list, limit, nullptr, c.ignoreCase);
                EXPECT_TRUE(samePosition(again, expected)) << where;
            });
        });
    }
}

const ListCase kFindAnyCases[] = {
    // The earliest match wins; at the same place the item that comes first.
    {U"abc", {U"bc", U"b"}, 0, 1, 0, false},  {U"abc", {U"c", U"b"}, 0, 1, 1, false},
    {U"abc", {U"x", U"y"}, 0, -1, -1, false}, {U"abc", {}, 0, -1, -1, false},
    {U"abc", {U"", U"a"}, 1, 1, 0, false},    {U"abcb", {U"b"}, 2, 3, 0, false},
    {U"abc", {U"a"}, -1, -1, -1, false},      {U"aBc", {U"x", U"b"}, 0, 1, 1, true},
    {U"aBc", {U"x", U"b"}, 0, -1, -1, false}, {U"x\U0001F600y", {U"y", U"\U0001F600"}, 0, 1, 1, false},
};

TEST(StringFindAnyOf, TextListsOfEveryKind) {
    expectListSearches(kFindAnyCases, kForward);
}

TEST(StringFindAnyOf, AGivenCountLimitsTheList) {
    String s("abc");
    const char* items[] = {"b", "c", nullptr};
    IString::TextList<const char*> none(items, 0);
    int which = 7;
    EXPECT_TRUE(samePosition(s->findAnyOf(none, 0, &which), Position::none()));
    EXPECT_EQ(-1, which);
    EXPECT_EQ(0, none.count);
    IString::TextList<const char*> first(items, 1);
    EXPECT_TRUE(samePosition(s->findLastAnyOf(first, -1, &which), s->getPosition(1)));
    EXPECT_EQ(0, which);
}

const ListCase kFindLastAnyCases[] = {
    // The latest match wins; at the same place the item that comes first.
    {U"ab", {U"b", U"ab"}, -1, 1, 0, false},   {U"abab", {U"a", U"b"}, 2, 2, 0, false},
    {U"abab", {U"ab", U"b"}, -1, 3, 1, false}, {U"abab", {U"ab", U"a"}, -1, 2, 0, false},
    {U"abc", {U"x"}, -1, -1, -1, false},       {U"abc", {}, -1, -1, -1, false},
    {U"aBAb", {U"b"}, 2, 1, 0, true},          {U"\U0001F600a\U0001F600", {U"a", U"\U0001F600"}, -1, 2, 1, false},
};

TEST(StringFindLastAnyOf, TextListsOfEveryKind) {
    expectListSearches(kFindLastAnyCases, kBackward);
}

// A character set in each of its three kinds; UTF-16 sets hold surrogate pairs as two units, and
// which counts characters, not units.
template <class F>
void forEachSet(const std::u32string& chars, F&& f) {
    std::vector<unsigned int> utf32(chars.begin(), chars.end());
    const int count32 = static_cast<int>(utf32.size());
    utf32.push_back(0);
    IString::CharSet<unsigned int> set32(utf32.data());
    f(std::string("UTF-32 set"), set32, count32);

    std::wstring wide = test::wideOf(cps(chars));
    IString::CharSet<wchar_t> set16(wide.c_str());
    f(std::string("UTF-16 set"), set16, static_cast<int>(wide.size()));

    bool latin1 = true;
    for (char32_t c : chars)
        latin1 = latin1 && c <= 0xFF;
    if (latin1) {
        std::string bytes = test::latin1Of(cps(chars));
        IString::CharSet<char> set8(bytes.c_str());
        f(std::string("Latin-1 set"), set8, static_cast<int>(bytes.size()));
    }
}

struct SetCase {
    std::u32string text;
    std::u32string set;
    int limit;  // from for a forward search, upTo for a backward one
    int expected;
    int expectedWhich;
    int expectedIgnoreCase;
    int expectedWhichIgnoreCase;
};

template <class Cases>
void expectSetSearches(const Cases& cases, Direction direction) {
    for (const SetCase& c : cases) {
        forEachForm(cps(c.text), [&](const std::string& form, IString* s) {
            forEachSet(c.set, [&](const std::string& kind, auto& set, int count) {
                const std::string where = form + " in " + kind;
                const Position limit = positionOf(s, c.limit);
                const Position expected = positionOf(s, c.expected);
                int which = -7;
                EXPECT_TRUE(samePosition(direction.findAnyOf(s, set, c.limit, &which, false), expected)) << where;
                EXPECT_EQ(c.expectedWhich, which) << where;
                EXPECT_EQ(count, set.count) << where;
                EXPECT_TRUE(
                    samePosition(direction.findAnyOf(s, set, limit, &which, true), positionOf(s, c.expectedIgnoreCase)))
                    << where;
                EXPECT_EQ(c.expectedWhichIgnoreCase, which) << where;
                EXPECT_TRUE(samePosition(direction.findAnyOf(s, set, limit, nullptr, false), expected)) << where;
            });
        });
    }
}

const SetCase kFindSetCases[] = {
    {U"abc", U"xyzb", 0, 1, 3, 1, 3},
    {U"abc", U"xyz", 0, -1, -1, -1, -1},
    {U"abcab", U"ba", 1, 1, 0, 1, 0},
    {U"abc", U"a", 5, -1, -1, -1, -1},
    {U"abc", U"", 0, -1, -1, -1, -1},
    {U"", U"a", 0, -1, -1, -1, -1},
    {U"aBc", U"cb", 0, 2, 0, 1, 1},
    {U"x\U0001F600b", U"\U0001F600b", 0, 1, 0, 1, 0},
    {U"xb\U0001F600", U"\U0001F600b", 0, 1, 1, 1, 1},
    {U"\u00C4", U"\u00E4", 0, -1, -1, 0, 0},
};

TEST(StringFindAnyOf, CharacterSetsOfEveryKind) {
    expectSetSearches(kFindSetCases, kForward);
}

const SetCase kFindLastSetCases[] = {
    {U"abcab", U"ab", -1, 4, 1, 4, 1},
    {U"abcab", U"ab", 3, 3, 0, 3, 0},
    {U"abcab", U"ab", 0, 0, 0, 0, 0},
    {U"abcab", U"c", 1, -1, -1, -1, -1},
    {U"abc", U"xyz", -1, -1, -1, -1, -1},
    {U"abc", U"a", 5, 0, 0, 0, 0},
    {U"", U"a", -1, -1, -1, -1, -1},
    {U"aBcb", U"B", -1, 1, 0, 3, 0},
    {U"\U0001F600b\U0001F600", U"b\U0001F600", -1, 2, 1, 2, 1},
    {U"\U0001F600b\U0001F600", U"b\U0001F600", 1, 1, 0, 1, 0},
};

TEST(StringFindLastAnyOf, CharacterSetsOfEveryKind) {
    expectSetSearches(kFindLastSetCases, kBackward);
}

TEST(StringFind, NullStringsSearchAsEmptyStrings) {
    forEachNull([](const std::string& name, IString* s) {
        EXPECT_TRUE(samePosition(s->find(""), Position(0, 0))) << name;
        EXPECT_TRUE(samePosition(s->find(L"a"), Position::none())) << name;
        EXPECT_TRUE(samePosition(s->find('a'), Position::none())) << name;
        EXPECT_TRUE(samePosition(s->findLast(L""), Position(0, 0))) << name;
        EXPECT_TRUE(samePosition(s->findLast('a'), Position::none())) << name;
        IString::CharSet<char> set("ab");
        int which = 5;
        EXPECT_TRUE(samePosition(s->findAnyOf(set, 0, &which), Position::none())) << name;
        EXPECT_EQ(-1, which) << name;
        EXPECT_TRUE(samePosition(s->findLastAnyOf(set, -1, &which), Position::none())) << name;
        EXPECT_EQ(-1, which) << name;
    });
}

// The kernels that trimming builds on: the first and last character that is not a given code point
// or not in a set.
struct NotCase {
    std::u32string text;
    std::u32string chars;
    int first;
    int last;
    int firstIgnoreCase;
    int lastIgnoreCase;
};

const NotCase kNotCases[] = {
    {U"  a b  ", U" ", 2, 4, 2, 4}, {U"   ", U" ", -1, -1, -1, -1},
    {U"", U" ", -1, -1, -1, -1},    {U"abc", U" ", 0, 2, 0, 2},
    {U"XaX", U"x", 0, 2, 1, 1},     {U"\U0001F600a\U0001F600", U"\U0001F600", 1, 1, 1, 1},
};

TEST(StringSearchKernels, FirstAndLastCharacterNotMatching) {
    for (const NotCase& c : kNotCases) {
        forEachForm(cps(c.text), [&](const std::string& form, IString* s) {
            const CString* string = cast<CString>(s);
            ASSERT_NE(nullptr, string) << form;
            const unsigned int codePoint = c.chars[0];
            EXPECT_TRUE(samePosition(string->findNotChar(codePoint, false), positionOf(s, c.first))) << form;
            EXPECT_TRUE(samePosition(string->findLastNotChar(codePoint, false), positionOf(s, c.last))) << form;
            EXPECT_TRUE(samePosition(string->findNotChar(codePoint, true), positionOf(s, c.firstIgnoreCase))) << form;
            EXPECT_TRUE(samePosition(string->findLastNotChar(codePoint, true), positionOf(s, c.lastIgnoreCase)))
                << form;
            forEachSet(c.chars, [&](const std::string& kind, auto& set, int) {
                const std::string where = form + " with " + kind;
                CString::Cursor cursor(set);
                EXPECT_TRUE(samePosition(string->findNotInSet(cursor, false), positionOf(s, c.first))) << where;
                EXPECT_TRUE(samePosition(string->findLastNotInSet(cursor, false), positionOf(s, c.last))) << where;
                EXPECT_TRUE(samePosition(string->findNotInSet(cursor, true), positionOf(s, c.firstIgnoreCase)))
                    << where;
                EXPECT_TRUE(samePosition(string->findLastNotInSet(cursor, true), positionOf(s, c.lastIgnoreCase)))
                    << where;
            });
        });
    }
}

TEST(StringSearchKernels, SetsWithSeveralCharactersAndCaseFolding) {
    String s(L" \tA a\t ");
    const CString* string = cast<CString>(s.get());
    ASSERT_NE(nullptr, string);
    IString::CharSet<char> blanks(" \t");
    CString::Cursor cursor(blanks);
    EXPECT_TRUE(samePosition(string->findNotInSet(cursor, false), s->getPosition(2)));
    EXPECT_TRUE(samePosition(string->findLastNotInSet(cursor, false), s->getPosition(4)));
    const unsigned int lettersChars[] = {' ', '\t', 'a', 0};
    IString::CharSet<unsigned int> letters(lettersChars);
    CString::Cursor folding(letters);
    EXPECT_TRUE(samePosition(string->findNotInSet(folding, true), Position::none()));
    EXPECT_TRUE(samePosition(string->findNotInSet(folding, false), s->getPosition(2)));
}

// UTF-16 text is searched unit by unit only while every unit is a character: a lone surrogate is
// skipped as the decoding skips it, so the characters around it are next to each other, and a match
// after a surrogate pair counts the pair as one character.
TEST(StringFind, UTF16TextWithSurrogatesMatchesByCharacter) {
    const wchar_t lone[] = {L'x', L'a', 0xD800, L'b', L'a', L'b', 0};
    const String loneText = String::fromUTF16(lone);
    EXPECT_EQ(1, loneText->find(L"ab").charIndex);
    EXPECT_EQ(std::wstring(L"x--"), std::wstring(String(loneText->replaceAll(L"ab", L"-")).toUTF16().wideChars()));

    const String paired = String::fromUTF16(L"\U0001F600ab\U0001F600ab");
    const Position second = paired->find(L"ab", 2);
    EXPECT_EQ(4, second.charIndex);
    EXPECT_EQ(12, second.byteOffset);
    EXPECT_EQ(std::wstring(L"\U0001F600-\U0001F600-"),
              std::wstring(String(paired->replaceAll(L"ab", L"-")).toUTF16().wideChars()));

    // Without surrogates: positions count units, and replacing takes the matches left to right.
    const String plain = String::fromUTF16(L"aaaaa ab");
    EXPECT_EQ(6, plain->find(L"ab").charIndex);
    EXPECT_EQ(12, plain->find(L"ab").byteOffset);
    EXPECT_EQ(-1, plain->find(L"ab", 7).charIndex);
    EXPECT_EQ(std::wstring(L"XXa ab"), std::wstring(String(plain->replaceAll(L"aa", L"X")).toUTF16().wideChars()));
}

// A character set or text whose count of units passes 32 bits in bytes is refused, never read as the
// few units its wrapped size would name.
TEST(StringFind, CountsWhoseBytesWrapAreRefused) {
    String text(L"abc");
    unsigned int points[] = {0x62, 0};
    wchar_t units[] = L"b";
    IString::CharSet<unsigned int> wideSet(points, 0x40000001);
    IString::CharSet<wchar_t> unitSet(units, 0x40000001);
    EXPECT_THROW(text->findAnyOf(wideSet), COutOfmemoryException);
    EXPECT_THROW(text->findAnyOf(unitSet), COutOfmemoryException);
}

}  // namespace
}  // namespace kavu
