// Forward and backward search of CString for texts, characters and sets, and the kernels that
// tokens, counts, trimming and replacement build on. Matching is by code point; every cursor lives
// on the stack, so no search allocates.
#include "core/text/CString.h"
#include "core/text/StringImpl.h"

namespace kavu {

using namespace stringImpl;

// ---- Kernels.

bool CString::isUnitSearchable(Position from) const {
    // Holds when two bytes per character account for the whole byte length, so no character needs
    // a surrogate pair and a unit index is also a character index. Two characters in 6 bytes give
    // 4 != 6 and fail the test. The count is widened to 64 bits before doubling so that a large
    // one cannot overflow. A start equal to the character count is allowed and simply finds
    // nothing; one outside the range is left to the cursor path.
    return m_encoding->getId() == ICharEncoding::ID_UTF16 && int64_t{m_charCount} * 2 == m_byteLength &&
           from.charIndex >= 0 && from.charIndex <= m_charCount;
}

// Compares raw 16-bit units without decoding. The caller must have checked isUnitSearchable for
// this start and must pass at least one unit, because needle[0] is read unconditionally.
IString::Position CString::findUnits(const uint16_t* needle, int count, Position from) const {
    // Every unit is a character here, so unit and character indexes are the same.
    const int units = m_byteLength / 2;
    const unsigned int first = needle[0];
    // The last start that leaves room for the needle is units - count: with 5 units and a needle
    // of 2 it is index 3. A needle longer than the text makes the bound negative, so the loop
    // never runs and no unit past the end is read.
    for (int i = from.charIndex; i <= units - count; ++i) {
        if (utf16UnitAt(m_bytes, 2 * i) != first)
            continue;
        // The first unit has already matched, so comparison starts at the second. A one-unit
        // needle skips the inner loop and matches at once.
        int k = 1;
        while (k < count && utf16UnitAt(m_bytes, 2 * (i + k)) == needle[k])
            ++k;
        // A unit takes two bytes, so the byte index is twice the character index.
        if (k == count)
            return Position(i, 2 * i);
    }
    return Position::none();
}

// All text searches in this class end up here, the backward ones included. The needle is a cursor
// that can be rewound, so a caller may pass the same one again for another start. The comparison
// runs over raw units when both sides allow it and case matters, and otherwise decodes character
// by character.
IString::Position CString::findText(Cursor& needle, Position from, bool ignoreCase) const {
    // A needle longer than the remaining text cannot match, so the scan is skipped. This shortcut
    // is taken only when the needle's end is already known.
    if (needle.isEndKnown() && charsFrom(m_charCount, from) < needle.getTotal())
        return Position::none();
    // The needle may have been read by an earlier search, as happens in the loop of findLastText,
    // so its old place must not be relied on.
    needle.rewind();
    // A needle with no first character is empty and matches right at the start position, which is
    // returned unchanged, even at the end of the text.
    if (!needle.next())
        return from;
    // Raw units can only be compared for exact equality, so a search that ignores case always
    // takes the cursor path below.
    if (!ignoreCase && isUnitSearchable(from)) {
        NeedleUnits units;
        // Success here is final: whatever findUnits returns is the answer, including none. If the
        // needle cannot be held as units, the search falls through to the cursors.
        if (units.read(needle))
            return findUnits(units.data(), units.count(), from);
        // The attempt to read units has moved the needle, so it is put back on its first
        // character, the state the code below expects.
        needle.rewind();
        needle.next();
    }
    // Kept in a local because the needle moves on while a candidate is compared, yet each later
    // text character still has to be tested against its first one.
    const unsigned int first = needle.get();
    Cursor text = cursor(from);
    while (text.next()) {
        if (!sameChar(text.get(), first, ignoreCase))
            continue;
        // The copy reads on from the candidate while the outer cursor stays at it.
        Cursor candidate = text;
        // Each candidate compares the needle afresh. The extra next() steps over the first
        // character, which has just been matched.
        needle.rewind();
        needle.next();
        for (;;) {
            // The needle is advanced before the text, so that a match ending exactly at the end of
            // the text counts. For \"ab\" in \"ab\", the needle runs out after b and the match is
            // returned before the text is asked for a third character.
            if (!needle.next())
                return text.getCurrentPosition();
            if (!candidate.next())
                return Position::none();  // the rest is shorter than the needle: no later start fits
            // A mismatch gives up only this candidate; the outer cursor then moves on by one
            // character. For \"aab\" in \"aaab\", start 0 fails on the third character and start 1
            // matches.
            if (!sameChar(candidate.get(), needle.get(), ignoreCase))
                break;
        }
    }
    return Position::none();
}

// Returns the first hit at or after the start. The wanted character is folded once, before the
// loop, so only text characters are folded while scanning.
IString::Position CString::findChar(unsigned int codePoint, Position from, bool ignoreCase) const {
    const unsigned int folded = ignoreCase ? foldCase(codePoint) : codePoint;
    Cursor text = cursor(from);
    while (text.next()) {
        const unsigned int c = text.get();
        // The exact comparison comes first, so a text character is folded only when it differs and
        // case is ignored.
        if (c == codePoint || (ignoreCase && foldCase(c) == folded))
            return text.getCurrentPosition();
    }
    return Position::none();
}

// Gives the zero-based place of the first equal set member, or -1 for none or an empty set. With a
// set of \"abcb\", b gives 1, not 3. The set is read from wherever its cursor stands and is not
// rewound here, so a caller testing several characters must rewind it before each call.
int CString::indexInSet(Cursor& set, unsigned int codePoint, bool ignoreCase) {
    const unsigned int folded = ignoreCase ? foldCase(codePoint) : codePoint;
    for (int i = 0; set.next(); ++i) {
        const unsigned int c = set.get();
        if (c == codePoint || (ignoreCase && foldCase(c) == folded))
            return i;
    }
    return -1;
}

// The earliest place in the text decides, not the order of the set. Searching \"xcb\" for the set
// \"bc\" stops at c, position 1, and reports index 1 in the set.
IString::Position CString::findInSet(Cursor& set, Position from, int* which, bool ignoreCase) const {
    Cursor text = cursor(from);
    while (text.next()) {
        // The previous lookup left the set partly or fully read; without the rewind, members
        // before that point would be missed.
        set.rewind();
        const int index = indexInSet(set, text.get(), ignoreCase);
        if (index != -1) {
            // The index is optional, so a null pointer is accepted here and in the failure case,
            // which stores -1.
            if (which)
                *which = index;
            return text.getCurrentPosition();
        }
    }
    if (which)
        *which = -1;
    return Position::none();
}

// Works by repeated forward searches, keeping the latest match that starts no later than the
// limit. The limit applies to where a match starts, so the match itself may reach beyond it.
IString::Position CString::findLastText(Cursor& needle, Position upTo, bool ignoreCase) const {
    const int length = needle.getTotal();
    // The latest start at which the whole needle still fits: 5 characters and a needle of 2 give
    // 3.
    int last = m_charCount - length;
    // A limit of -1 means none. Any other limit can only lower the bound, never raise it past the
    // last start that fits.
    if (upTo.charIndex != -1 && upTo.charIndex < last)
        last = upTo.charIndex;
    // Reached when the needle is longer than the text or when the limit is below -1.
    if (last < 0)
        return Position::none();
    // Only an empty needle with no limit before the end gets here.
    if (last == m_charCount)
        return endPosition();
    // Overlapping matches count: each search starts one character after the previous match.
    Position found = Position::none();
    Position from;
    for (;;) {
        // The same needle cursor is used in every round, which works because findText rewinds it
        // first.
        const Position match = findText(needle, from, ignoreCase);
        // Starts only increase from round to round, so once one lies beyond the bound, the match
        // already kept is the answer.
        if (match.isNone() || match.charIndex > last)
            break;
        found = match;
        // No later start is allowed after this one, so another search would be wasted.
        if (match.charIndex >= last)
            break;
        // For \"aa\" in \"aaaa\" the bound is 2 and the matches are 0, 1 and 2, where the loop
        // stops. An empty needle with limit 1 matches at 0 and then at 1 in the same way; this
        // step is what keeps it from finding the same place forever.
        from = advance(match, 1);
    }
    return found;
}

namespace {

// The last character at or before upTo that passes the test. upTo -1, or any limit at or past the
// last character, means the whole string. Decodes backwards from the limit where the encoding
// allows it, reading only what lies after the match; otherwise (the code page) a forward scan up to
// the limit keeps the last hit.
template <class Test>
IString::Position findLastWhere(const CString& string, Position upTo, Test test) {
    // Only -1 stands for no limit; anything lower is out of range and finds nothing.
    if (upTo.charIndex < -1)
        return Position::none();
    // For 5 characters, a limit of 4 or more is the whole string and 3 is not. For an empty string
    // the right side is -1, so every limit that gets here counts as whole and advance is not
    // called.
    const bool whole = upTo.charIndex == -1 || upTo.charIndex >= string.charCount() - 1;
    if (string.canIterateBackward()) {
        // A backward cursor starts just behind the first character it is to read. With limit 2 it
        // starts at position 3, so the first next() delivers character 2 and the limit is
        // inclusive.
        Cursor text = string.cursor(whole ? string.endPosition() : string.advance(upTo, 1), false);
        while (text.next()) {
            if (test(text.get()))
                return text.getCurrentPosition();
        }
        return Position::none();
    }
    // The end is given as a character count, hence the + 1: limit 2 lets the cursor read
    // characters 0, 1 and 2.
    Cursor text(string.bytes(), string.byteLength(), string.encoding(), Position(),
                whole ? string.charCount() : upTo.charIndex + 1, true);
    Position found = Position::none();
    while (text.next()) {
        // No early return here, since a later character may pass as well and must replace this
        // hit.
        if (test(text.get()))
            found = text.getCurrentPosition();
    }
    return found;
}

// The same for the first character that passes the test, reading forwards from the start.
template <class Test>
IString::Position findFirstWhere(const CString& string, Test test) {
    // Stops at the first hit, so the rest of the string is not decoded. An empty string gives
    // none.
    Cursor text = string.cursor();
    while (text.next()) {
        if (test(text.get()))
            return text.getCurrentPosition();
    }
    return Position::none();
}

}  // namespace

// The test captures its locals by reference, which is fine because findLastWhere uses it only
// during this call.
IString::Position CString::findLastChar(unsigned int codePoint, Position upTo, bool ignoreCase) const {
    const unsigned int folded = ignoreCase ? foldCase(codePoint) : codePoint;
    return findLastWhere(*this, upTo,
                         [&](unsigned int c) { return c == codePoint || (ignoreCase && foldCase(c) == folded); });
}

// The limit is inclusive, and the reported index refers to the set, as in findInSet.
IString::Position CString::findLastInSet(Cursor& set, Position upTo, int* which, bool ignoreCase) const {
    int index = -1;
    // findLastWhere returns only a position, so the test passes the set index out through the
    // captured variable.
    const Position found = findLastWhere(*this, upTo, [&](unsigned int c) {
        set.rewind();
        const int i = indexInSet(set, c, ignoreCase);
        if (i == -1)
            return false;
        // Written on hits only. A forward scan goes on past the last hit, and the misses there
        // must not overwrite its index.
        index = i;
        return true;
    });
    // index is written at every hit, so after a forward scan it belongs to the last one.
    if (which)
        *which = found.isNone() ? -1 : index;
    return found;
}

// Gives the end of a leading run: for a space in \"  ab\" the result is position 2. If every
// character equals the given one, or the string is empty, the result is none.
IString::Position CString::findNotChar(unsigned int codePoint, bool ignoreCase) const {
    const unsigned int folded = ignoreCase ? foldCase(codePoint) : codePoint;
    return findFirstWhere(*this,
                          [&](unsigned int c) { return !(c == codePoint || (ignoreCase && foldCase(c) == folded)); });
}

// The counterpart from the end: for a space in \"ab  \" the result is position 1, the last
// character to keep when trimming. Passing none as the limit means the whole string.
IString::Position CString::findLastNotChar(unsigned int codePoint, bool ignoreCase) const {
    const unsigned int folded = ignoreCase ? foldCase(codePoint) : codePoint;
    return findLastWhere(*this, Position::none(),
                         [&](unsigned int c) { return !(c == codePoint || (ignoreCase && foldCase(c) == folded)); });
}

// An empty set contains nothing, so the first character of a non-empty string already qualifies.
IString::Position CString::findNotInSet(Cursor& set, bool ignoreCase) const {
    return findFirstWhere(*this, [&](unsigned int c) {
        set.rewind();
        return indexInSet(set, c, ignoreCase) == -1;
    });
}

// The set is rewound for every character tested, as its members have to be compared from the first
// one each time.
IString::Position CString::findLastNotInSet(Cursor& set, bool ignoreCase) const {
    return findLastWhere(*this, Position::none(), [&](unsigned int c) {
        set.rewind();
        return indexInSet(set, c, ignoreCase) == -1;
    });
}

namespace {

// The earliest match of any list item; at equal places the item that comes first wins. An empty
// item matches at from.
template <class T>
IString::Position findAnyItem(const CString& string, IString::TextList<T>& texts, Position from, int* which,
                              bool ignoreCase) {
    // Each item is searched separately over the text, so the cost grows with the number of items.
    const int count = resolveCount(texts);
    // Starts above any real position, so the first match always replaces it. bestItem tells
    // whether that happened.
    Position best(0x7FFFFFFF, 0x7FFFFFFF);
    int bestItem = -1;
    for (int i = 0; i < count; ++i) {
        Cursor item(texts.items[i]);
        const Position match = string.findText(item, from, ignoreCase);
        // The strict comparison keeps the earlier item on a tie. In \"abc\" with the items \"b\",
        // \"ab\" and \"a\", the first matches at 1, the second improves that to 0, and the third,
        // also at 0, changes nothing, so the index is 1.
        if (!match.isNone() && match.charIndex < best.charIndex) {
            best = match;
            bestItem = i;
        }
    }
    if (which)
        *which = bestItem;
    // The starting value must not reach the caller as if it were a position.
    return bestItem == -1 ? Position::none() : best;
}

// The latest match of any list item at or before upTo; at equal places the earlier item wins.
template <class T>
IString::Position findLastAnyItem(const CString& string, IString::TextList<T>& texts, Position upTo, int* which,
                                  bool ignoreCase) {
    const int count = resolveCount(texts);
    // None has character index -1, so even a match at 0 is greater and replaces it, and it can be
    // returned as it stands if nothing matches.
    Position best = Position::none();
    int bestItem = -1;
    for (int i = 0; i < count; ++i) {
        Cursor item(texts.items[i]);
        const Position match = string.findLastText(item, upTo, ignoreCase);
        // Starts are compared, not ends or lengths. In \"xabc\", \"bc\" starts at 2 and \"c\" at
        // 3, so \"c\" wins although both end at the same place.
        if (!match.isNone() && match.charIndex > best.charIndex) {
            best = match;
            bestItem = i;
        }
    }
    if (which)
        *which = bestItem;
    return best;
}

}  // namespace

// The overloads differ only in the item type, which selects how the helper builds a cursor for
// each item. A null index pointer may be passed on, since the helper checks it.
IString::Position CString::findAnyText(TextList<const wchar_t*>& texts, Position from, int* which,
                                       bool ignoreCase) const {
    return findAnyItem(*this, texts, from, which, ignoreCase);
}

IString::Position CString::findAnyText(TextList<const char*>& texts, Position from, int* which, bool ignoreCase) const {
    return findAnyItem(*this, texts, from, which, ignoreCase);
}

IString::Position CString::findAnyText(TextList<IString*>& texts, Position from, int* which, bool ignoreCase) const {
    return findAnyItem(*this, texts, from, which, ignoreCase);
}

// The limit applies to the start of each item's match, following findLastText.
IString::Position CString::findLastAnyText(TextList<const wchar_t*>& texts, Position upTo, int* which,
                                           bool ignoreCase) const {
    return findLastAnyItem(*this, texts, upTo, which, ignoreCase);
}

IString::Position CString::findLastAnyText(TextList<const char*>& texts, Position upTo, int* which,
                                           bool ignoreCase) const {
    return findLastAnyItem(*this, texts, upTo, which, ignoreCase);
}

IString::Position CString::findLastAnyText(TextList<IString*>& texts, Position upTo, int* which,
                                           bool ignoreCase) const {
    return findLastAnyItem(*this, texts, upTo, which, ignoreCase);
}

// ---- The operations: an index becomes a position, a text or set a cursor.

namespace {

// Wrapping the text in a cursor lets one kernel serve every text type. The cursor is a named local
// because findText takes it by non-const reference and moves it.
template <class T>
IString::Position findIn(const CString& string, T text, Position from, bool ignoreCase) {
    Cursor needle(text);
    return string.findText(needle, from, ignoreCase);
}

// One cursor serves the whole search, because findInSet rewinds it for each text character.
template <class T>
IString::Position findInSetOf(const CString& string, IString::CharSet<T>& chars, Position from, int* which,
                              bool ignoreCase) {
    Cursor set(chars);
    return string.findInSet(set, from, which, ignoreCase);
}

// The cursor must outlive all the forward searches that findLastText makes with it, so it is built
// once here.
template <class T>
IString::Position findLastIn(const CString& string, T text, Position upTo, bool ignoreCase) {
    Cursor needle(text);
    return string.findLastText(needle, upTo, ignoreCase);
}

// The set's cursor is likewise shared by all the tests of the backward search.
template <class T>
IString::Position findLastInSetOf(const CString& string, IString::CharSet<T>& chars, Position upTo, int* which,
                                  bool ignoreCase) {
    Cursor set(chars);
    return string.findLastInSet(set, upTo, which, ignoreCase);
}

}  // namespace

// A Position carries both a character and a byte index, so this form needs no conversion, unlike
// the one taking an int.
IString::Position CString::find(unsigned int codePoint, Position from) const {
    return findChar(codePoint, from, false);
}

// The character index is turned into a Position first, because the kernels need the byte index as
// well.
IString::Position CString::find(unsigned int codePoint, int from) const {
    return findChar(codePoint, getPosition(from), false);
}

// An empty text is found at the start position itself.
IString::Position CString::find(const wchar_t* text, Position from) const {
    return findIn(*this, text, from, false);
}

IString::Position CString::find(const wchar_t* text, int from) const {
    return findIn(*this, text, getPosition(from), false);
}

IString::Position CString::find(const char* text, Position from) const {
    return findIn(*this, text, from, false);
}

IString::Position CString::find(const char* text, int from) const {
    return findIn(*this, text, getPosition(from), false);
}

IString::Position CString::find(IString* text, Position from) const {
    return findIn(*this, text, from, false);
}

IString::Position CString::find(IString* text, int from) const {
    return findIn(*this, text, getPosition(from), false);
}

// Both the wanted character and those of the string are compared in folded form, so the case of
// either side does not matter.
IString::Position CString::findIgnoreCase(unsigned int codePoint, Position from) const {
    return findChar(codePoint, from, true);
}

IString::Position CString::findIgnoreCase(unsigned int codePoint, int from) const {
    return findChar(codePoint, getPosition(from), true);
}

// Ignoring case rules out the raw unit comparison, so this search always decodes.
IString::Position CString::findIgnoreCase(const wchar_t* text, Position from) const {
    return findIn(*this, text, from, true);
}

IString::Position CString::findIgnoreCase(const wchar_t* text, int from) const {
    return findIn(*this, text, getPosition(from), true);
}

IString::Position CString::findIgnoreCase(const char* text, Position from) const {
    return findIn(*this, text, from, true);
}

IString::Position CString::findIgnoreCase(const char* text, int from) const {
    return findIn(*this, text, getPosition(from), true);
}

IString::Position CString::findIgnoreCase(IString* text, Position from) const {
    return findIn(*this, text, from, true);
}

IString::Position CString::findIgnoreCase(IString* text, int from) const {
    return findIn(*this, text, getPosition(from), true);
}

// The match that starts earliest wins, whichever item it belongs to; the item's index goes to
// which, or -1 if none is found.
IString::Position CString::findAnyOf(TextList<const wchar_t*>& texts, Position from, int* which) const {
    return findAnyText(texts, from, which, false);
}

IString::Position CString::findAnyOf(TextList<const wchar_t*>& texts, int from, int* which) const {
    return findAnyText(texts, getPosition(from), which, false);
}

IString::Position CString::findAnyOf(TextList<const char*>& texts, Position from, int* which) const {
    return findAnyText(texts, from, which, false);
}

IString::Position CString::findAnyOf(TextList<const char*>& texts, int from, int* which) const {
    return findAnyText(texts, getPosition(from), which, false);
}

IString::Position CString::findAnyOf(TextList<IString*>& texts, Position from, int* which) const {
    return findAnyText(texts, from, which, false);
}

IString::Position CString::findAnyOf(TextList<IString*>& texts, int from, int* which) const {
    return findAnyText(texts, getPosition(from), which, false);
}

// A set is handled in one pass over the text, testing each character against the set, whereas a
// list of texts takes one search per item.
IString::Position CString::findAnyOf(CharSet<wchar_t>& chars, Position from, int* which) const {
    return findInSetOf(*this, chars, from, which, false);
}

IString::Position CString::findAnyOf(CharSet<wchar_t>& chars, int from, int* which) const {
    return findInSetOf(*this, chars, getPosition(from), which, false);
}

IString::Position CString::findAnyOf(CharSet<char>& chars, Position from, int* which) const {
    return findInSetOf(*this, chars, from, which, false);
}

IString::Position CString::findAnyOf(CharSet<char>& chars, int from, int* which) const {
    return findInSetOf(*this, chars, getPosition(from), which, false);
}

IString::Position CString::findAnyOf(CharSet<unsigned int>& chars, Position from, int* which) const {
    return findInSetOf(*this, chars, from, which, false);
}

IString::Position CString::findAnyOf(CharSet<unsigned int>& chars, int from, int* which) const {
    return findInSetOf(*this, chars, getPosition(from), which, false);
}

// An empty item still matches at the start position, so it beats every item that matches further
// on.
IString::Position CString::findAnyOfIgnoreCase(TextList<const wchar_t*>& texts, Position from, int* which) const {
    return findAnyText(texts, from, which, true);
}

IString::Position CString::findAnyOfIgnoreCase(TextList<const wchar_t*>& texts, int from, int* which) const {
    return findAnyText(texts, getPosition(from), which, true);
}

IString::Position CString::findAnyOfIgnoreCase(TextList<const char*>& texts, Position from, int* which) const {
    return findAnyText(texts, from, which, true);
}

IString::Position CString::findAnyOfIgnoreCase(TextList<const char*>& texts, int from, int* which) const {
    return findAnyText(texts, getPosition(from), which, true);
}

IString::Position CString::findAnyOfIgnoreCase(TextList<IString*>& texts, Position from, int* which) const {
    return findAnyText(texts, from, which, true);
}

IString::Position CString::findAnyOfIgnoreCase(TextList<IString*>& texts, int from, int* which) const {
    return findAnyText(texts, getPosition(from), which, true);
}

// The reported index is that of the first set member equal after folding, so if a set holds both
// cases of a letter, the one listed first is reported.
IString::Position CString::findAnyOfIgnoreCase(CharSet<wchar_t>& chars, Position from, int* which) const {
    return findInSetOf(*this, chars, from, which, true);
}

IString::Position CString::findAnyOfIgnoreCase(CharSet<wchar_t>& chars, int from, int* which) const {
    return findInSetOf(*this, chars, getPosition(from), which, true);
}

IString::Position CString::findAnyOfIgnoreCase(CharSet<char>& chars, Position from, int* which) const {
    return findInSetOf(*this, chars, from, which, true);
}

IString::Position CString::findAnyOfIgnoreCase(CharSet<char>& chars, int from, int* which) const {
    return findInSetOf(*this, chars, getPosition(from), which, true);
}

IString::Position CString::findAnyOfIgnoreCase(CharSet<unsigned int>& chars, Position from, int* which) const {
    return findInSetOf(*this, chars, from, which, true);
}

IString::Position CString::findAnyOfIgnoreCase(CharSet<unsigned int>& chars, int from, int* which) const {
    return findInSetOf(*this, chars, getPosition(from), which, true);
}

// In \"abcbc\", \"bc\" with limit 1 is found at 1, although it ends at 2; without a limit it is
// found at 3.
IString::Position CString::findLast(const wchar_t* text, Position upTo) const {
    return findLastIn(*this, text, upTo, false);
}

IString::Position CString::findLast(const wchar_t* text, int upTo) const {
    return findLastIn(*this, text, getPosition(upTo), false);
}

IString::Position CString::findLast(const char* text, Position upTo) const {
    return findLastIn(*this, text, upTo, false);
}

IString::Position CString::findLast(const char* text, int upTo) const {
    return findLastIn(*this, text, getPosition(upTo), false);
}

IString::Position CString::findLast(IString* text, Position upTo) const {
    return findLastIn(*this, text, upTo, false);
}

IString::Position CString::findLast(IString* text, int upTo) const {
    return findLastIn(*this, text, getPosition(upTo), false);
}

// The character at the limit is itself tested: in \"aba\", a with limit 2 is found at 2.
IString::Position CString::findLast(unsigned int codePoint, Position upTo) const {
    return findLastChar(codePoint, upTo, false);
}

IString::Position CString::findLast(unsigned int codePoint, int upTo) const {
    return findLastChar(codePoint, getPosition(upTo), false);
}

// The limit and overlap rules are those of the case-sensitive form; only the character comparison
// changes.
IString::Position CString::findLastIgnoreCase(const wchar_t* text, Position upTo) const {
    return findLastIn(*this, text, upTo, true);
}

IString::Position CString::findLastIgnoreCase(const wchar_t* text, int upTo) const {
    return findLastIn(*this, text, getPosition(upTo), true);
}

IString::Position CString::findLastIgnoreCase(const char* text, Position upTo) const {
    return findLastIn(*this, text, upTo, true);
}

IString::Position CString::findLastIgnoreCase(const char* text, int upTo) const {
    return findLastIn(*this, text, getPosition(upTo), true);
}

IString::Position CString::findLastIgnoreCase(IString* text, Position upTo) const {
    return findLastIn(*this, text, upTo, true);
}

IString::Position CString::findLastIgnoreCase(IString* text, int upTo) const {
    return findLastIn(*this, text, getPosition(upTo), true);
}

IString::Position CString::findLastIgnoreCase(unsigned int codePoint, Position upTo) const {
    return findLastChar(codePoint, upTo, true);
}

IString::Position CString::findLastIgnoreCase(unsigned int codePoint, int upTo) const {
    return findLastChar(codePoint, getPosition(upTo), true);
}

// The match that starts latest within the limit wins, and its item index goes to which.
IString::Position CString::findLastAnyOf(TextList<const wchar_t*>& texts, Position upTo, int* which) const {
    return findLastAnyText(texts, upTo, which, false);
}

IString::Position CString::findLastAnyOf(TextList<const wchar_t*>& texts, int upTo, int* which) const {
    return findLastAnyText(texts, getPosition(upTo), which, false);
}

IString::Position CString::findLastAnyOf(TextList<const char*>& texts, Position upTo, int* which) const {
    return findLastAnyText(texts, upTo, which, false);
}

IString::Position CString::findLastAnyOf(TextList<const char*>& texts, int upTo, int* which) const {
    return findLastAnyText(texts, getPosition(upTo), which, false);
}

IString::Position CString::findLastAnyOf(TextList<IString*>& texts, Position upTo, int* which) const {
    return findLastAnyText(texts, upTo, which, false);
}

IString::Position CString::findLastAnyOf(TextList<IString*>& texts, int upTo, int* which) const {
    return findLastAnyText(texts, getPosition(upTo), which, false);
}

// For the set \"_-\" in \"a-b_c\" the result is position 3 with index 0; with limit 2 it is
// position 1 with index 1.
IString::Position CString::findLastAnyOf(CharSet<wchar_t>& chars, Position upTo, int* which) const {
    return findLastInSetOf(*this, chars, upTo, which, false);
}

IString::Position CString::findLastAnyOf(CharSet<wchar_t>& chars, int upTo, int* which) const {
    return findLastInSetOf(*this, chars, getPosition(upTo), which, false);
}

IString::Position CString::findLastAnyOf(CharSet<char>& chars, Position upTo, int* which) const {
    return findLastInSetOf(*this, chars, upTo, which, false);
}

IString::Position CString::findLastAnyOf(CharSet<char>& chars, int upTo, int* which) const {
    return findLastInSetOf(*this, chars, getPosition(upTo), which, false);
}

IString::Position CString::findLastAnyOf(CharSet<unsigned int>& chars, Position upTo, int* which) const {
    return findLastInSetOf(*this, chars, upTo, which, false);
}

IString::Position CString::findLastAnyOf(CharSet<unsigned int>& chars, int upTo, int* which) const {
    return findLastInSetOf(*this, chars, getPosition(upTo), which, false);
}

// An empty item matches at the limit, or at the end of the string if there is none, so no other
// item can start later than it.
IString::Position CString::findLastAnyOfIgnoreCase(TextList<const wchar_t*>& texts, Position upTo, int* which) const {
    return findLastAnyText(texts, upTo, which, true);
}

IString::Position CString::findLastAnyOfIgnoreCase(TextList<const wchar_t*>& texts, int upTo, int* which) const {
    return findLastAnyText(texts, getPosition(upTo), which, true);
}

IString::Position CString::findLastAnyOfIgnoreCase(TextList<const char*>& texts, Position upTo, int* which) const {
    return findLastAnyText(texts, upTo, which, true);
}

IString::Position CString::findLastAnyOfIgnoreCase(TextList<const char*>& texts, int upTo, int* which) const {
    return findLastAnyText(texts, getPosition(upTo), which, true);
}

IString::Position CString::findLastAnyOfIgnoreCase(TextList<IString*>& texts, Position upTo, int* which) const {
    return findLastAnyText(texts, upTo, which, true);
}

IString::Position CString::findLastAnyOfIgnoreCase(TextList<IString*>& texts, int upTo, int* which) const {
    return findLastAnyText(texts, getPosition(upTo), which, true);
}

// The index is that of the set member matched by the last hit, or -1 when no character within the
// limit matches.
IString::Position CString::findLastAnyOfIgnoreCase(CharSet<wchar_t>& chars, Position upTo, int* which) const {
    return findLastInSetOf(*this, chars, upTo, which, true);
}

IString::Position CString::findLastAnyOfIgnoreCase(CharSet<wchar_t>& chars, int upTo, int* which) const {
    return findLastInSetOf(*this, chars, getPosition(upTo), which, true);
}

IString::Position CString::findLastAnyOfIgnoreCase(CharSet<char>& chars, Position upTo, int* which) const {
    return findLastInSetOf(*this, chars, upTo, which, true);
}

IString::Position CString::findLastAnyOfIgnoreCase(CharSet<char>& chars, int upTo, int* which) const {
    return findLastInSetOf(*this, chars, getPosition(upTo), which, true);
}

IString::Position CString::findLastAnyOfIgnoreCase(CharSet<unsigned int>& chars, Position upTo, int* which) const {
    return findLastInSetOf(*this, chars, upTo, which, true);
}

IString::Position CString::findLastAnyOfIgnoreCase(CharSet<unsigned int>& chars, int upTo, int* which) const {
    return findLastInSetOf(*this, chars, getPosition(upTo), which, true);
}

}  // namespace kavu
