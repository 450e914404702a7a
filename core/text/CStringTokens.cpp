// Tokens and counts of CString, built on the search kernels. Tokens are slices of this string.

#include "core/text/CString.h"
#include "core/text/StringImpl.h"
#include "core/text/TNonEmptyTextList.h"

namespace kavu {

using namespace stringImpl;

namespace {

// The slice from pos up to the next delimiter; pos moves behind the delimiter, or to {-1,-1} after
// the last token. A null result once pos is {-1,-1}.
P<IString> tokenBeforeText(const CString& s, Position& pos, Cursor& delimiter, bool ignoreCase) {
    // A none pos ends the walk with a null pointer, which is not the same as an empty token. With
    // a comma as delimiter, "a,b" gives "a" (pos 2), "b" (pos none), then null. "a," gives "a" and
    // then an empty token, as pos 2 is the end of the text but not none.
    if (pos.isNone())
        return P<IString>();
    const Position match = s.findText(delimiter, pos, ignoreCase);
    // Has to run before pos moves. substring reads a none match as the end, so the last token
    // takes the rest of the text.
    P<IString> token = s.substring(pos, match);
    // advance counts characters, so the step is the delimiter's total of characters and not of
    // bytes.
    pos = match.isNone() ? match : s.advance(match, delimiter.getTotal());
    return token;
}

// The same walk for a delimiter of one character. Delimiters side by side are not merged: "a,,b"
// gives "a", an empty token and "b".
P<IString> tokenBeforeChar(const CString& s, Position& pos, unsigned int delimiter, bool ignoreCase) {
    if (pos.isNone())
        return P<IString>();
    const Position match = s.findChar(delimiter, pos, ignoreCase);
    P<IString> token = s.substring(pos, match);
    pos = match.isNone() ? match : s.advance(match, 1);
    return token;
}

// Also reports the index of the delimiter that ended the token. With the delimiters "," and "::",
// the text "a::b" gives "a" with *which 1 and pos 3 (match at 1 plus 2 characters), then "b" with
// *which -1.
template <class T>
P<IString> tokenBeforeAnyText(const CString& s, Position& pos, IString::TextList<T>& delimiters, int* which,
                              bool ignoreCase) {
    if (pos.isNone()) {
        // The last token reports -1 as well, so a loop has to test the returned pointer and not
        // *which.
        if (which)
            *which = -1;
        return P<IString>();
    }
    int item = -1;
    const Position match = s.findAnyText(delimiters, pos, &item, ignoreCase);
    P<IString> token = s.substring(pos, match);
    if (match.isNone()) {
        pos = match;
        // Set here so that the report does not depend on what the search left in item.
        item = -1;
    } else {
        // The delimiters may differ in length, so the step is that of the one that matched. item
        // is used as an index only on this branch, where there is a match.
        pos = s.advance(match, textLength(delimiters.items[item]));
    }
    if (which)
        *which = item;
    return token;
}

// Unlike in tokenBeforeAnyText, a delimiter here is one character of the set, so the step behind a
// match is 1 and *which is an index into the set.
template <class C>
P<IString> tokenBeforeAnyChar(const CString& s, Position& pos, IString::CharSet<C>& delimiters, int* which,
                              bool ignoreCase) {
    if (pos.isNone()) {
        if (which)
            *which = -1;
        return P<IString>();
    }
    Cursor set(delimiters);
    int item = -1;
    const Position match = s.findInSet(set, pos, &item, ignoreCase);
    P<IString> token = s.substring(pos, match);
    if (match.isNone()) {
        pos = match;
        item = -1;
    } else {
        pos = s.advance(match, 1);
    }
    if (which)
        *which = item;
    return token;
}

// Non-overlapping occurrences from the left. An empty text occurs nowhere: it would be found at
// the same place again and again.
int countText(const CString& s, Cursor needle, bool ignoreCase) {
    const int length = needle.getTotal();
    if (length == 0)
        return 0;
    int n = 0;
    Position from;
    for (;;) {
        const Position match = s.findText(needle, from, ignoreCase);
        if (match.isNone())
            return n;
        ++n;
        // Going on behind the whole match keeps the occurrences apart: "aa" is counted twice in
        // "aaaa", at 0 and 2, and once in "aaa".
        from = s.advance(match, length);
    }
}

// Decodes the text once from front to back instead of searching anew after each hit. codePoint is
// folded once up front, and a character of the text only when case is ignored and the exact
// comparison has failed.
int countChar(const CString& s, unsigned int codePoint, bool ignoreCase) {
    const unsigned int folded = foldCase(codePoint);
    Cursor reader = s.cursor();
    int n = 0;
    while (reader.next()) {
        const unsigned int c = reader.get();
        if (c == codePoint || (ignoreCase && foldCase(c) == folded))
            ++n;
    }
    return n;
}

// The earliest match wins, the first item at equal places; the walk goes on behind it.
template <class T>
int countAnyText(const CString& s, IString::TextList<T>& texts, bool ignoreCase) {
    // An empty item could match without moving from, and the loop would not end, so the search
    // runs on a list without such items.
    TNonEmptyTextList<T> nonEmpty(texts);
    IString::TextList<T>& list = nonEmpty.get();
    int n = 0;
    Position from;
    for (;;) {
        int item = -1;
        const Position match = s.findAnyText(list, from, &item, ignoreCase);
        if (match.isNone())
            return n;
        ++n;
        // item is an index into list, whose numbering may differ from that of texts, so the length
        // has to be read from list.
        from = s.advance(match, textLength(list.items[item]));
    }
}

// Every character of this string that is in the set; one pass, nothing allocated.
template <class C>
int countInSet(const CString& s, IString::CharSet<C>& chars, bool ignoreCase) {
    Cursor set(chars);
    Cursor reader = s.cursor();
    int n = 0;
    while (reader.next()) {
        // The same cursor serves every character of the text. It has to start from the front each
        // time, or members already passed would be missed.
        set.rewind();
        if (CString::indexInSet(set, reader.get(), ignoreCase) >= 0)
            ++n;
    }
    return n;
}

}  // namespace

// pos is the only state kept between calls and the string is not changed, so several walks can run
// over it, each with its own pos.
P<IString> CString::nextToken(Position& pos, const wchar_t* delimiter) const {
    Cursor text(delimiter);
    return tokenBeforeText(*this, pos, text, false);
}

P<IString> CString::nextToken(Position& pos, const char* delimiter) const {
    Cursor text(delimiter);
    return tokenBeforeText(*this, pos, text, false);
}

P<IString> CString::nextToken(Position& pos, IString* delimiter) const {
    Cursor text(delimiter);
    return tokenBeforeText(*this, pos, text, false);
}

P<IString> CString::nextToken(Position& pos, unsigned int delimiter) const {
    return tokenBeforeChar(*this, pos, delimiter, false);
}

P<IString> CString::nextTokenIgnoreCase(Position& pos, const wchar_t* delimiter) const {
    Cursor text(delimiter);
    return tokenBeforeText(*this, pos, text, true);
}

P<IString> CString::nextTokenIgnoreCase(Position& pos, const char* delimiter) const {
    Cursor text(delimiter);
    return tokenBeforeText(*this, pos, text, true);
}

P<IString> CString::nextTokenIgnoreCase(Position& pos, IString* delimiter) const {
    Cursor text(delimiter);
    return tokenBeforeText(*this, pos, text, true);
}

P<IString> CString::nextTokenIgnoreCase(Position& pos, unsigned int delimiter) const {
    return tokenBeforeChar(*this, pos, delimiter, true);
}

// which may be null when the caller does not need to know the delimiter.
P<IString> CString::nextTokenAnyOf(Position& pos, TextList<const wchar_t*>& delimiters, int* which) const {
    return tokenBeforeAnyText(*this, pos, delimiters, which, false);
}

P<IString> CString::nextTokenAnyOf(Position& pos, TextList<const char*>& delimiters, int* which) const {
    return tokenBeforeAnyText(*this, pos, delimiters, which, false);
}

P<IString> CString::nextTokenAnyOf(Position& pos, TextList<IString*>& delimiters, int* which) const {
    return tokenBeforeAnyText(*this, pos, delimiters, which, false);
}

P<IString> CString::nextTokenAnyOf(Position& pos, CharSet<wchar_t>& delimiters, int* which) const {
    return tokenBeforeAnyChar(*this, pos, delimiters, which, false);
}

P<IString> CString::nextTokenAnyOf(Position& pos, CharSet<char>& delimiters, int* which) const {
    return tokenBeforeAnyChar(*this, pos, delimiters, which, false);
}

P<IString> CString::nextTokenAnyOf(Position& pos, CharSet<unsigned int>& delimiters, int* which) const {
    return tokenBeforeAnyChar(*this, pos, delimiters, which, false);
}

P<IString> CString::nextTokenAnyOfIgnoreCase(Position& pos, TextList<const wchar_t*>& delimiters, int* which) const {
    return tokenBeforeAnyText(*this, pos, delimiters, which, true);
}

P<IString> CString::nextTokenAnyOfIgnoreCase(Position& pos, TextList<const char*>& delimiters, int* which) const {
    return tokenBeforeAnyText(*this, pos, delimiters, which, true);
}

P<IString> CString::nextTokenAnyOfIgnoreCase(Position& pos, TextList<IString*>& delimiters, int* which) const {
    return tokenBeforeAnyText(*this, pos, delimiters, which, true);
}

P<IString> CString::nextTokenAnyOfIgnoreCase(Position& pos, CharSet<wchar_t>& delimiters, int* which) const {
    return tokenBeforeAnyChar(*this, pos, delimiters, which, true);
}

P<IString> CString::nextTokenAnyOfIgnoreCase(Position& pos, CharSet<char>& delimiters, int* which) const {
    return tokenBeforeAnyChar(*this, pos, delimiters, which, true);
}

P<IString> CString::nextTokenAnyOfIgnoreCase(Position& pos, CharSet<unsigned int>& delimiters, int* which) const {
    return tokenBeforeAnyChar(*this, pos, delimiters, which, true);
}

int CString::count(const wchar_t* text) const {
    return countText(*this, Cursor(text), false);
}

int CString::count(const char* text) const {
    return countText(*this, Cursor(text), false);
}

int CString::count(IString* text) const {
    return countText(*this, Cursor(text), false);
}

int CString::count(unsigned int codePoint) const {
    return countChar(*this, codePoint, false);
}

int CString::countIgnoreCase(const wchar_t* text) const {
    return countText(*this, Cursor(text), true);
}

int CString::countIgnoreCase(const char* text) const {
    return countText(*this, Cursor(text), true);
}

int CString::countIgnoreCase(IString* text) const {
    return countText(*this, Cursor(text), true);
}

int CString::countIgnoreCase(unsigned int codePoint) const {
    return countChar(*this, codePoint, true);
}

// Counts matches, not the places of each item: with "ab" and "b", the text "abab" gives 2, as each
// b lies inside a match of "ab".
int CString::countAnyOf(TextList<const wchar_t*>& texts) const {
    return countAnyText(*this, texts, false);
}

int CString::countAnyOf(TextList<const char*>& texts) const {
    return countAnyText(*this, texts, false);
}

int CString::countAnyOf(TextList<IString*>& texts) const {
    return countAnyText(*this, texts, false);
}

// Here each character is tested on its own, so neighbours count one by one: "aab" with a and b in
// the set gives 3.
int CString::countAnyOf(CharSet<wchar_t>& chars) const {
    return countInSet(*this, chars, false);
}

int CString::countAnyOf(CharSet<char>& chars) const {
    return countInSet(*this, chars, false);
}

int CString::countAnyOf(CharSet<unsigned int>& chars) const {
    return countInSet(*this, chars, false);
}

int CString::countAnyOfIgnoreCase(TextList<const wchar_t*>& texts) const {
    return countAnyText(*this, texts, true);
}

int CString::countAnyOfIgnoreCase(TextList<const char*>& texts) const {
    return countAnyText(*this, texts, true);
}

int CString::countAnyOfIgnoreCase(TextList<IString*>& texts) const {
    return countAnyText(*this, texts, true);
}

// Ignoring case changes only the comparison. A character still counts once at most, even when the
// set holds both its cases.
int CString::countAnyOfIgnoreCase(CharSet<wchar_t>& chars) const {
    return countInSet(*this, chars, true);
}

int CString::countAnyOfIgnoreCase(CharSet<char>& chars) const {
    return countInSet(*this, chars, true);
}

int CString::countAnyOfIgnoreCase(CharSet<unsigned int>& chars) const {
    return countInSet(*this, chars, true);
}

}  // namespace kavu
