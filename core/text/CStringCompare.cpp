// Comparison, hashing and collation of CString. Everything but collation compares code points as the
// cursors decode them, whatever the two encodings, and allocates nothing; collation converts both
// texts to UTF-16 for the runtime's wcscoll.
#include <cwchar>
#include <typeinfo>

#include "core/errors/CInvalidArgError.h"
#include "core/object/Cast.h"
#include "core/text/CString.h"
#include "core/text/String.h"
#include "core/text/StringImpl.h"

namespace kavu {

using namespace stringImpl;

namespace {

// The runtime's collation under the current locale. It stops at the first U+0000 of either text,
// so both are brought to NUL-terminated UTF-16 first.
int collate(const String& a, const String& b) {
    // Both texts go through UTF-16 even when their own encodings differ, because wcscoll takes
    // only wide pointers. Just the sign of its result has meaning, unlike compareFrom, which
    // returns exactly -1, 0 or 1. Zero doesn't prove the texts identical: two texts that differ
    // only after an embedded U+0000 collate as equal.
    const String wideA = a.toUTF16();
    const String wideB = b.toUTF16();
    return std::wcscoll(wideA.wideChars(), wideB.wideChars());
}

}  // namespace

// Walks both texts in step and returns at the first difference, so the sign follows code point
// order, not the locale. The caller's cursor is advanced, so it must stand before the first
// character to compare and can't be reused afterwards without repositioning. With prefix set,
// running out of the other text counts as a match.
int CString::compareFrom(Position at, Cursor& other, int count, bool prefix, bool ignoreCase) const {
    Cursor mine = cursor(at);
    // A count of -1 leaves the loop to end only when a text runs out or differs. A count of 0
    // compares nothing and yields 0.
    for (int i = 0; count == -1 || i < count; ++i) {
        // The other text is asked first so that two texts ending together give 0, not -1. For
        // "abc" against "ab", the third round finds the other text finished and 'c' still here:
        // the result is 1, or 0 for a prefix test.
        if (!other.next())
            return prefix ? 0 : (mine.next() ? 1 : 0);
        if (!mine.next())
            return -1;
        unsigned int t = mine.get();
        unsigned int o = other.get();
        // Folding is needed only for code points that differ, as equal ones stay equal. If they
        // still differ once folded, the folded values decide the order.
        if (t != o && ignoreCase) {
            t = foldCase(t);
            o = foldCase(o);
        }
        if (t != o)
            return t < o ? -1 : 1;
    }
    // Reached once count pairs have matched; whatever follows in either text is ignored.
    return 0;
}

// Hashes decoded code points, so the same text gets the same hash in either encoding, in line with
// a case-sensitive compare. Case isn't folded, so texts equal under compareIgnoreCase may hash
// differently and mustn't share a table keyed by this value. Both masks keep bit 31 clear, so the
// result fits a non-negative int. Empty text gives 0; "ab" gives 97 after 'a', then 776 ^ (98 ^
// 24) = 882.
unsigned int CString::hashCode() const {
    unsigned int h = 0;
    Cursor text = cursor();
    while (text.next())
        h = ((h & 0x0FFFFFFFu) << 3) ^ ((text.get() ^ (h >> 2)) & 0x7FFFFFFFu);
    return h;
}

namespace {

// The wrappers of every comparison: an index becomes a position, the other text a cursor.
template <class T>
int compareText(const CString& string, T text, Position at, int count, bool ignoreCase) {
    Cursor other(text);
    return string.compareFrom(at, other, count, false, ignoreCase);
}

// The rest of this string from at must have room for the whole other text when count is -1; a
// text whose length is known is rejected from the lengths alone.
template <class T>
bool equalsText(const CString& string, T text, Position at, int count, bool ignoreCase) {
    Cursor other(text);
    // This is only a shortcut: without it, compareFrom would still return nonzero on running out
    // of this string. With an explicit count the lengths prove nothing, since the compared part
    // may end before either text does.
    if (count == -1 && other.isEndKnown() && charsFrom(string.charCount(), at) < other.getTotal())
        return false;
    return string.compareFrom(at, other, count, false, ignoreCase) == 0;
}

template <class T>
bool startsWithText(const CString& string, T prefix, Position at, bool ignoreCase) {
    // No length test is needed: a string too short for the prefix makes compareFrom return -1. An
    // empty prefix matches at once.
    Cursor other(prefix);
    return string.compareFrom(at, other, -1, true, ignoreCase) == 0;
}

template <class T>
bool endsWithText(const CString& string, T suffix, bool ignoreCase) {
    // The suffix length is needed up front to find where the tail begins. Folding maps one code
    // point to one, so the same count serves when case is ignored.
    Cursor other(suffix);
    const int n = other.getTotal();
    // Keeps the start index below from going negative. With 7 characters and a suffix of 3, the
    // comparison starts at index 4; an empty suffix compares 0 characters and matches.
    if (string.charCount() < n)
        return false;
    return string.compareFrom(string.getPosition(string.charCount() - n), other, n, false, ignoreCase) == 0;
}

}  // namespace

int CString::compare(const wchar_t* text, Position at, int count) const {
    return compareText(*this, text, at, count, false);
}

int CString::compare(const wchar_t* text, int at, int count) const {
    return compareText(*this, text, getPosition(at), count, false);
}

int CString::compare(const char* text, Position at, int count) const {
    return compareText(*this, text, at, count, false);
}

int CString::compare(const char* text, int at, int count) const {
    return compareText(*this, text, getPosition(at), count, false);
}

int CString::compare(IString* text, Position at, int count) const {
    return compareText(*this, text, at, count, false);
}

int CString::compare(IString* text, int at, int count) const {
    return compareText(*this, text, getPosition(at), count, false);
}

// Ignoring case can reverse an order as well as make texts equal: "Zebra" sorts before "apple" in
// compare, since 90 < 97, but after it here.
int CString::compareIgnoreCase(const wchar_t* text, Position at, int count) const {
    return compareText(*this, text, at, count, true);
}

int CString::compareIgnoreCase(const wchar_t* text, int at, int count) const {
    return compareText(*this, text, getPosition(at), count, true);
}

int CString::compareIgnoreCase(const char* text, Position at, int count) const {
    return compareText(*this, text, at, count, true);
}

int CString::compareIgnoreCase(const char* text, int at, int count) const {
    return compareText(*this, text, getPosition(at), count, true);
}

int CString::compareIgnoreCase(IString* text, Position at, int count) const {
    return compareText(*this, text, at, count, true);
}

int CString::compareIgnoreCase(IString* text, int at, int count) const {
    return compareText(*this, text, getPosition(at), count, true);
}

// The argument is handed to wcscoll as it stands, so it must be NUL-terminated wide text; only
// this string is converted.
int CString::compareCollated(const wchar_t* text) const {
    const String wide = String(self(this)).toUTF16();
    return std::wcscoll(wide.wideChars(), text);
}

int CString::compareCollated(const char* codePageText) const {
    return collate(String(self(this)), String(codePageText));
}

int CString::compareCollated(IString* text) const {
    return collate(String(self(this)), String(text));
}

// Case is removed by lowercasing both whole texts before collation, not by the per-character
// folding of compareFrom. Both sides must get the same mapping, or equal words could collate
// apart.
int CString::compareCollatedIgnoreCase(const wchar_t* text) const {
    return collate(toLowerCase(), String(text)->toLowerCase());
}

int CString::compareCollatedIgnoreCase(const char* codePageText) const {
    return collate(toLowerCase(), String(codePageText)->toLowerCase());
}

// The argument is dereferenced directly, so it must not be null.
int CString::compareCollatedIgnoreCase(IString* text) const {
    return collate(toLowerCase(), text->toLowerCase());
}

// With count -1 the rest of this string must equal the text to its end, so "abc" at 0 doesn't
// equal "ab"; startsWith accepts that. A count of 2 makes it true.
bool CString::equalsAt(const wchar_t* text, Position at, int count) const {
    return equalsText(*this, text, at, count, false);
}

bool CString::equalsAt(const wchar_t* text, int at, int count) const {
    return equalsText(*this, text, getPosition(at), count, false);
}

bool CString::equalsAt(const char* text, Position at, int count) const {
    return equalsText(*this, text, at, count, false);
}

bool CString::equalsAt(const char* text, int at, int count) const {
    return equalsText(*this, text, getPosition(at), count, false);
}

bool CString::equalsAt(IString* text, Position at, int count) const {
    return equalsText(*this, text, at, count, false);
}

bool CString::equalsAt(IString* text, int at, int count) const {
    return equalsText(*this, text, getPosition(at), count, false);
}

bool CString::equalsAtIgnoreCase(const wchar_t* text, Position at, int count) const {
    return equalsText(*this, text, at, count, true);
}

bool CString::equalsAtIgnoreCase(const wchar_t* text, int at, int count) const {
    return equalsText(*this, text, getPosition(at), count, true);
}

bool CString::equalsAtIgnoreCase(const char* text, Position at, int count) const {
    return equalsText(*this, text, at, count, true);
}

bool CString::equalsAtIgnoreCase(const char* text, int at, int count) const {
    return equalsText(*this, text, getPosition(at), count, true);
}

bool CString::equalsAtIgnoreCase(IString* text, Position at, int count) const {
    return equalsText(*this, text, at, count, true);
}

bool CString::equalsAtIgnoreCase(IString* text, int at, int count) const {
    return equalsText(*this, text, getPosition(at), count, true);
}

bool CString::startsWith(const wchar_t* prefix, Position at) const {
    return startsWithText(*this, prefix, at, false);
}

bool CString::startsWith(const wchar_t* prefix, int at) const {
    return startsWithText(*this, prefix, getPosition(at), false);
}

bool CString::startsWith(const char* prefix, Position at) const {
    return startsWithText(*this, prefix, at, false);
}

bool CString::startsWith(const char* prefix, int at) const {
    return startsWithText(*this, prefix, getPosition(at), false);
}

bool CString::startsWith(IString* prefix, Position at) const {
    return startsWithText(*this, prefix, at, false);
}

bool CString::startsWith(IString* prefix, int at) const {
    return startsWithText(*this, prefix, getPosition(at), false);
}

bool CString::startsWithIgnoreCase(const wchar_t* prefix, Position at) const {
    return startsWithText(*this, prefix, at, true);
}

bool CString::startsWithIgnoreCase(const wchar_t* prefix, int at) const {
    return startsWithText(*this, prefix, getPosition(at), true);
}

bool CString::startsWithIgnoreCase(const char* prefix, Position at) const {
    return startsWithText(*this, prefix, at, true);
}

bool CString::startsWithIgnoreCase(const char* prefix, int at) const {
    return startsWithText(*this, prefix, getPosition(at), true);
}

bool CString::startsWithIgnoreCase(IString* prefix, Position at) const {
    return startsWithText(*this, prefix, at, true);
}

bool CString::startsWithIgnoreCase(IString* prefix, int at) const {
    return startsWithText(*this, prefix, getPosition(at), true);
}

bool CString::endsWith(const wchar_t* suffix) const {
    return endsWithText(*this, suffix, false);
}

bool CString::endsWith(const char* suffix) const {
    return endsWithText(*this, suffix, false);
}

bool CString::endsWith(IString* suffix) const {
    return endsWithText(*this, suffix, false);
}

bool CString::endsWithIgnoreCase(const wchar_t* suffix) const {
    return endsWithText(*this, suffix, true);
}

bool CString::endsWithIgnoreCase(const char* suffix) const {
    return endsWithText(*this, suffix, true);
}

bool CString::endsWithIgnoreCase(IString* suffix) const {
    return endsWithText(*this, suffix, true);
}

// Orders this string against any object, for sorting. Another string is compared by code points
// whatever its class, and gives 0 only for identical sequences. For a non-string the result is
// never 0, and the type order behind it may change between program runs, so it shouldn't be
// stored.
int CString::compareTo(IBase* other) const {
    // Sorting a collection that holds a null element is a caller's fault: say so rather than
    // letting the runtime's bad_typeid escape.
    if (!other)
        throw CInvalidArgError(String("null object"), String("CString::compareTo"), const_cast<CString*>(this));
    if (IString* text = cast<IString>(other)) {
        Cursor theirs(text);
        return compareFrom(Position(), theirs, -1, false, false);
    }
    // Strings and other objects never compare equal; the type order keeps a mixed sort consistent.
    return typeid(*this).before(typeid(*other)) ? -1 : 1;
}

}  // namespace kavu
