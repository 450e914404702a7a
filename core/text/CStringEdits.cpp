// Edited copies of CString: append, prepend, replaceAt and the replace-all families. Each result is
// built in one buffer of its exact size, in this string's encoding, or in UTF-8 when the inserted
// text holds a character that this encoding cannot hold.

#include <cstring>
#include <vector>

#include "core/errors/CInvalidArgError.h"
#include "core/text/CString.h"
#include "core/text/String.h"
#include "core/text/StringImpl.h"
#include "core/text/TNonEmptyTextList.h"
#include "core/text/TextBuffer.h"

namespace kavu {

using namespace stringImpl;

namespace {

// A UTF-32 text may carry values above U+10FFFF. A target that holds them (UTF-32) keeps them; in
// any other they go in as the replacement character, which the UTF-8 fallback always holds.
unsigned int insertable(ICharEncoding* target, unsigned int codePoint) {
    // Only values above U+10FFFF are swapped. With a Latin-1 target, 0x110000 becomes U+FFFD,
    // which Latin-1 cannot hold either, so measure() fails and the edit moves to UTF-8. U+20AC
    // passes unchanged and leads to the same fallback.
    if (codePoint > 0x10FFFF && target->getEncodedSize(codePoint) == 0)
        return 0xFFFD;
    return codePoint;
}

[[noreturn]] void throwBadRange(const CString& s, const char* method) {
    // The error takes a non-const object pointer, hence the cast.
    throw CInvalidArgError(String("at and count must lie inside this string"), String(method),
                           const_cast<CString*>(&s));
}

}  // namespace

// Finds the matches of replaceMatches. A match is never empty, so every search moves on.
class CString::Matcher {
public:
    // The matchers keep no search state between calls: the caller passes from each time. That lets
    // replaceMatches run one matcher twice over a string, and again over a UTF-8 copy of it.
    virtual ~Matcher() = default;
    // The first match at or after from: its first character in match and the position just behind
    // it in end. False when there is none.
    virtual bool find(const CString& s, Position from, bool ignoreCase, Position& match, Position& end) = 0;
};

// The text inserted by an edit: a text read through a cursor, or one code point.
class CString::Replacement {
public:
    // Borrows the cursor, which must live as long as this object. A null m_text marks the other
    // form, a single code point.
    explicit Replacement(Cursor& text) : m_text(&text), m_codePoint(0) {}
    explicit Replacement(unsigned int codePoint) : m_text(nullptr), m_codePoint(codePoint) {}

    // The bytes and characters the text takes in target; false when one of its characters cannot
    // be encoded there.
    bool measure(ICharEncoding* target, int64_t& bytes, int64_t& characters) {
        bytes = 0;
        characters = 0;
        if (!m_text) {
            // Size 0 makes the result false although characters is already 1, so the outputs count
            // only when true is returned.
            bytes = target->getEncodedSize(insertable(target, m_codePoint));
            characters = 1;
            return bytes > 0;
        }
        // The cursor may stand anywhere after an earlier pass, so each pass goes back to its start
        // first.
        m_text->rewind();
        while (m_text->next()) {
            const int size = target->getEncodedSize(insertable(target, m_text->get()));
            if (size == 0)
                return false;
            bytes += size;
            ++characters;
        }
        return true;
    }

    // Encodes the text at offset, never beyond limit; returns the offset behind it.
    int encodeInto(ICharEncoding* target, unsigned char* buffer, int limit, int offset) {
        // Has to map characters through insertable() just as measure() does. Otherwise the bytes
        // written would differ from the bytes measured, and the buffer was sized from those.
        if (!m_text)
            return target->encode(insertable(target, m_codePoint), buffer, limit, offset);
        m_text->rewind();
        while (m_text->next())
            offset = target->encode(insertable(target, m_text->get()), buffer, limit, offset);
        return offset;
    }

private:
    Cursor* m_text;
    unsigned int m_codePoint;
};

namespace {

// A text; the empty text matches nothing.
class TextMatcher final : public CString::Matcher {
public:
    // Members are initialised in the order of their declaration, so m_units is constructed before
    // read() fills it for m_singleUnits. Moving m_units below m_singleUnits would break this.
    explicit TextMatcher(Cursor& needle)
        : m_needle(needle), m_length(needle.getTotal()), m_singleUnits(m_units.read(needle)) {}

    bool find(const CString& s, Position from, bool ignoreCase, Position& match, Position& end) override {
        // An empty needle would match without moving on, and the loops in replaceMatches, which
        // set from to end, would not finish.
        if (m_length == 0)
            return false;
        // The needle is read once for all the matches of a UTF-16 text.
        if (m_singleUnits && !ignoreCase && s.isUnitSearchable(from)) {
            match = s.findUnits(m_units.data(), m_units.count(), from);
            if (match.isNone())
                return false;
            // On this path each needle character is one 2-byte unit, so the end needs no walk. A
            // match at character 4, byte 8, with a needle of 3 ends at character 7, byte 14.
            end = Position(match.charIndex + m_length, match.byteOffset + 2 * m_length);
            return true;
        }
        match = s.findText(m_needle, from, ignoreCase);
        if (match.isNone())
            return false;
        // The needle may be in another encoding or differ in case, so its byte length says nothing
        // about the match. advance() walks the matched characters in s instead.
        end = s.advance(match, m_length);
        return true;
    }

private:
    // A reference to the cursor of the calling helper, which must outlive the matcher.
    Cursor& m_needle;
    int m_length;
    NeedleUnits m_units;
    bool m_singleUnits;
};

class CharMatcher final : public CString::Matcher {
public:
    explicit CharMatcher(unsigned int codePoint) : m_codePoint(codePoint) {}

    bool find(const CString& s, Position from, bool ignoreCase, Position& match, Position& end) override {
        match = s.findChar(m_codePoint, from, ignoreCase);
        if (match.isNone())
            return false;
        // A character's width depends on the encoding. In UTF-8 a match on a two-byte character at
        // character 3, byte 3 ends at character 4, byte 5.
        end = s.advance(match, 1);
        return true;
    }

private:
    unsigned int m_codePoint;
};

// The earliest of the list's non-empty texts, the first item at equal places.
template <class T>
class AnyTextMatcher final : public CString::Matcher {
public:
    explicit AnyTextMatcher(IString::TextList<T>& texts) : m_texts(texts) {}

    bool find(const CString& s, Position from, bool ignoreCase, Position& match, Position& end) override {
        // item is an index into the list handed to findAnyText, so the length below must come from
        // this list and not from the one the caller passed in.
        IString::TextList<T>& list = m_texts.get();
        int item = -1;
        match = s.findAnyText(list, from, &item, ignoreCase);
        if (match.isNone())
            return false;
        end = s.advance(match, textLength(list.items[item]));
        return true;
    }

private:
    TNonEmptyTextList<T> m_texts;
};

// One character of a set.
class SetMatcher final : public CString::Matcher {
public:
    // Accepts a set of each character type the cursor can read. A set with count -1 gets its count
    // filled in here, in the caller's object.
    template <class C>
    explicit SetMatcher(IString::CharSet<C>& chars) : m_set(chars) {}

    bool find(const CString& s, Position from, bool ignoreCase, Position& match, Position& end) override {
        // The null pointer drops the index of the set member that matched: every member gets the
        // same replacement.
        match = s.findInSet(m_set, from, nullptr, ignoreCase);
        if (match.isNone())
            return false;
        end = s.advance(match, 1);
        return true;
    }

private:
    Cursor m_set;
};

// what and with are taken by value because matcher and replacement keep references to them. The
// parameters live until this function returns, which covers the whole replacement.
P<IString> replaceText(const CString& s, Cursor what, Cursor with, bool ignoreCase) {
    TextMatcher matcher(what);
    CString::Replacement replacement(with);
    return s.replaceMatches(matcher, replacement, ignoreCase);
}

P<IString> replaceChar(const CString& s, unsigned int what, unsigned int with, bool ignoreCase) {
    CharMatcher matcher(what);
    CString::Replacement replacement(with);
    return s.replaceMatches(matcher, replacement, ignoreCase);
}

template <class T>
P<IString> replaceAnyText(const CString& s, IString::TextList<T>& what, Cursor with, bool ignoreCase) {
    AnyTextMatcher<T> matcher(what);
    CString::Replacement replacement(with);
    return s.replaceMatches(matcher, replacement, ignoreCase);
}

template <class C>
P<IString> replaceInSet(const CString& s, IString::CharSet<C>& what, Cursor with, bool ignoreCase) {
    SetMatcher matcher(what);
    CString::Replacement replacement(with);
    return s.replaceMatches(matcher, replacement, ignoreCase);
}

// The form for a single code point. It needs no cursor for the inserted text, as Replacement
// stores the value itself.
template <class C>
P<IString> replaceInSet(const CString& s, IString::CharSet<C>& what, unsigned int with, bool ignoreCase) {
    SetMatcher matcher(what);
    CString::Replacement replacement(with);
    return s.replaceMatches(matcher, replacement, ignoreCase);
}

}  // namespace

P<IString> CString::replaceRange(Position at, int count, Cursor& text) const {
    // {-1,-1} is the end: the edit appends.
    if (at.isNone())
        at = endPosition();
    // An index equal to m_charCount is allowed and means the end. Of the negative counts only -1
    // is accepted, for everything up to the end.
    if (at.charIndex < 0 || at.charIndex > m_charCount || at.byteOffset < 0 || at.byteOffset > m_byteLength ||
        count < -1)
        throwBadRange(*this, "CString::replaceRange");
    // A count that reaches too far is cut, not refused: in a text of 10 characters, at 7 with
    // count 5 removes 3.
    const int following = m_charCount - at.charIndex;
    if (count == -1 || count > following)
        count = following;

    Replacement insert(text);
    int64_t insertedBytes = 0;
    int64_t insertedChars = 0;
    // The byte offset in at belongs to this encoding and would be wrong in the UTF-8 copy, where
    // one Latin-1 byte can become two. The character index holds in both, so the position is
    // looked up again from it. count is already cut to the text and counts characters, so it
    // carries over.
    if (!insert.measure(m_encoding.get(), insertedBytes, insertedChars)) {
        P<CString> copy = New<CString>(static_cast<IString*>(const_cast<CString*>(this)), utf8Encoding());
        return copy->replaceRange(copy->getPosition(at.charIndex), count, text);
    }

    const Position end = advance(at, count);
    // A negative offset means there is no such position. Without this check tail would exceed the
    // string and the last copy would start before its bytes.
    if (end.byteOffset < 0)
        throwBadRange(*this, "CString::replaceRange");
    const int tail = m_byteLength - end.byteOffset;
    // Summed in 64 bits so that allocateResult sees the true size, not a wrapped one. Replacing 3
    // bytes at offset 4 of a 10-byte text with 5 bytes gives 4 + 5 + 3 = 12.
    const int64_t newBytes = int64_t(at.byteOffset) + insertedBytes + tail;
    const int64_t newChars = int64_t(m_charCount) - count + insertedChars;
    // The closing zero is as wide as the encoding makes it: 1 byte in UTF-8, 2 in UTF-16, 4 in
    // UTF-32. It is allocated on top of newBytes and not counted in it.
    const int terminator = m_encoding->getEncodedSize(0);
    TextBuffer<unsigned char> buffer(allocateResult(newBytes, terminator));
    // From here every offset lies inside the checked buffer size.
    const int insertEnd = at.byteOffset + static_cast<int>(insertedBytes);
    std::memcpy(buffer.get(), m_bytes, at.byteOffset);
    // insertEnd is the limit, so the inserted text cannot run into the place of the tail.
    insert.encodeInto(m_encoding.get(), buffer.get(), insertEnd, at.byteOffset);
    std::memcpy(buffer.get() + insertEnd, m_bytes + end.byteOffset, tail);
    m_encoding->encode(0, buffer.get() + newBytes, terminator, 0);
    return adoptText(buffer, newBytes, newChars, m_encoding.get());
}

P<IString> CString::replaceMatches(Matcher& matcher, Replacement& replacement, bool ignoreCase) const {
    // The first pass only sizes the result; nothing is allocated when nothing matches.
    int matches = 0;
    // 32 bits are enough here: matches do not overlap, so the removed parts together are no longer
    // than this string.
    int removedChars = 0;
    int removedBytes = 0;
    Position from;
    Position match;
    Position end;
    while (matcher.find(*this, from, ignoreCase, match, end)) {
        removedChars += end.charIndex - match.charIndex;
        removedBytes += end.byteOffset - match.byteOffset;
        // The search goes on behind the match, so matches do not overlap: "aa" in "aaaa" is found
        // at 0 and 2, not at 1.
        from = end;
        ++matches;
    }
    // Returns this very object, not a copy. The replacement has not been measured yet, so one that
    // does not fit the encoding causes no conversion when nothing matches.
    if (matches == 0)
        return self(this);

    int64_t withBytes = 0;
    int64_t withChars = 0;
    if (!replacement.measure(m_encoding.get(), withBytes, withChars)) {
        // The counts so far are in bytes of this encoding and are dropped. The call on the copy
        // searches again from its start, with the same matcher and replacement.
        P<CString> copy = New<CString>(static_cast<IString*>(const_cast<CString*>(this)), utf8Encoding());
        return copy->replaceMatches(matcher, replacement, ignoreCase);
    }

    // 64 bits: a million matches of a text of a few kilobytes would wrap 32.
    const int64_t newBytes = int64_t(m_byteLength) + matches * withBytes - removedBytes;
    // As for the bytes above: a text of 10 with two matches of 3 and a replacement of 5 gives 10 +
    // 2 * 5 - 2 * 3 = 14.
    const int64_t newChars = int64_t(m_charCount) + matches * withChars - removedChars;
    const int terminator = m_encoding->getEncodedSize(0);
    TextBuffer<unsigned char> buffer(allocateResult(newBytes, terminator));
    // Encoded once, copied to every match.
    const int with = static_cast<int>(withBytes);
    // There is at least one match here, so withBytes is no larger than newBytes, which
    // allocateResult has already taken. The cast to int rests on that.
    std::vector<unsigned char> encoded(static_cast<size_t>(with));
    replacement.encodeInto(m_encoding.get(), encoded.data(), with, 0);
    // The second pass finds the same matches again and fills the buffer; inserted text is never
    // searched.
    int offset = 0;
    // The first pass left from behind the last match, so it must be reset or this pass would find
    // nothing.
    from = Position();
    while (matcher.find(*this, from, ignoreCase, match, end)) {
        const int kept = match.byteOffset - from.byteOffset;
        std::memcpy(buffer.get() + offset, m_bytes + from.byteOffset, kept);
        offset += kept;
        // An empty vector may give a null data(), which memcpy must not receive even for 0 bytes.
        if (with > 0)
            std::memcpy(buffer.get() + offset, encoded.data(), with);
        offset += with;
        from = end;
    }
    // Copies what follows the last match. The two passes must find the same matches, or the text
    // would not end exactly at newBytes, where the terminator goes.
    std::memcpy(buffer.get() + offset, m_bytes + from.byteOffset, m_byteLength - from.byteOffset);
    m_encoding->encode(0, buffer.get() + newBytes, terminator, 0);
    return adoptText(buffer, newBytes, newChars, m_encoding.get());
}

// A count of 0 removes nothing, so this is a pure insertion at the end.
P<IString> CString::append(const wchar_t* text) const {
    Cursor inserted(text);
    return replaceRange(endPosition(), 0, inserted);
}

P<IString> CString::append(const char* text) const {
    Cursor inserted(text);
    return replaceRange(endPosition(), 0, inserted);
}

P<IString> CString::append(IString* text) const {
    Cursor inserted(text);
    return replaceRange(endPosition(), 0, inserted);
}

// The default Position is the start of the text, so the whole string becomes the tail behind the
// inserted text.
P<IString> CString::prepend(const wchar_t* text) const {
    Cursor inserted(text);
    return replaceRange(Position(), 0, inserted);
}

P<IString> CString::prepend(const char* text) const {
    Cursor inserted(text);
    return replaceRange(Position(), 0, inserted);
}

P<IString> CString::prepend(IString* text) const {
    Cursor inserted(text);
    return replaceRange(Position(), 0, inserted);
}

P<IString> CString::replaceAt(Position at, int count, const wchar_t* text) const {
    Cursor inserted(text);
    return replaceRange(at, count, inserted);
}

// An index has no byte offset, so getPosition() has to find one first. A caller that already holds
// a Position saves that step.
P<IString> CString::replaceAt(int at, int count, const wchar_t* text) const {
    return replaceAt(getPosition(at), count, text);
}

P<IString> CString::replaceAt(Position at, int count, const char* text) const {
    Cursor inserted(text);
    return replaceRange(at, count, inserted);
}

P<IString> CString::replaceAt(int at, int count, const char* text) const {
    return replaceAt(getPosition(at), count, text);
}

P<IString> CString::replaceAt(Position at, int count, IString* text) const {
    Cursor inserted(text);
    return replaceRange(at, count, inserted);
}

P<IString> CString::replaceAt(int at, int count, IString* text) const {
    return replaceAt(getPosition(at), count, text);
}

P<IString> CString::replaceAll(const wchar_t* what, const wchar_t* with) const {
    return replaceText(*this, Cursor(what), Cursor(with), false);
}

P<IString> CString::replaceAll(const char* what, const char* with) const {
    return replaceText(*this, Cursor(what), Cursor(with), false);
}

P<IString> CString::replaceAll(IString* what, IString* with) const {
    return replaceText(*this, Cursor(what), Cursor(with), false);
}

// Both arguments are code points, so characters beyond U+FFFF can be given directly, without
// surrogate pairs.
P<IString> CString::replaceAll(unsigned int what, unsigned int with) const {
    return replaceChar(*this, what, with, false);
}

P<IString> CString::replaceAllIgnoreCase(const wchar_t* what, const wchar_t* with) const {
    return replaceText(*this, Cursor(what), Cursor(with), true);
}

P<IString> CString::replaceAllIgnoreCase(const char* what, const char* with) const {
    return replaceText(*this, Cursor(what), Cursor(with), true);
}

P<IString> CString::replaceAllIgnoreCase(IString* what, IString* with) const {
    return replaceText(*this, Cursor(what), Cursor(with), true);
}

P<IString> CString::replaceAllIgnoreCase(unsigned int what, unsigned int with) const {
    return replaceChar(*this, what, with, true);
}

P<IString> CString::replaceAllAnyOf(TextList<const wchar_t*>& what, const wchar_t* with) const {
    return replaceAnyText(*this, what, Cursor(with), false);
}

P<IString> CString::replaceAllAnyOf(TextList<const char*>& what, const char* with) const {
    return replaceAnyText(*this, what, Cursor(with), false);
}

P<IString> CString::replaceAllAnyOf(TextList<IString*>& what, IString* with) const {
    return replaceAnyText(*this, what, Cursor(with), false);
}

// The set's character type is independent of the encoding of with and of this string: each is read
// through its own encoding.
P<IString> CString::replaceAllAnyOf(CharSet<wchar_t>& what, IString* with) const {
    return replaceInSet(*this, what, Cursor(with), false);
}

P<IString> CString::replaceAllAnyOf(CharSet<char>& what, IString* with) const {
    return replaceInSet(*this, what, Cursor(with), false);
}

P<IString> CString::replaceAllAnyOf(CharSet<unsigned int>& what, IString* with) const {
    return replaceInSet(*this, what, Cursor(with), false);
}

P<IString> CString::replaceAllAnyOf(CharSet<wchar_t>& what, unsigned int with) const {
    return replaceInSet(*this, what, with, false);
}

P<IString> CString::replaceAllAnyOf(CharSet<char>& what, unsigned int with) const {
    return replaceInSet(*this, what, with, false);
}

P<IString> CString::replaceAllAnyOf(CharSet<unsigned int>& what, unsigned int with) const {
    return replaceInSet(*this, what, with, false);
}

// The flag affects only the search. The inserted text goes in exactly as given, whatever the case
// of the match.
P<IString> CString::replaceAllAnyOfIgnoreCase(TextList<const wchar_t*>& what, const wchar_t* with) const {
    return replaceAnyText(*this, what, Cursor(with), true);
}

P<IString> CString::replaceAllAnyOfIgnoreCase(TextList<const char*>& what, const char* with) const {
    return replaceAnyText(*this, what, Cursor(with), true);
}

P<IString> CString::replaceAllAnyOfIgnoreCase(TextList<IString*>& what, IString* with) const {
    return replaceAnyText(*this, what, Cursor(with), true);
}

P<IString> CString::replaceAllAnyOfIgnoreCase(CharSet<wchar_t>& what, IString* with) const {
    return replaceInSet(*this, what, Cursor(with), true);
}

P<IString> CString::replaceAllAnyOfIgnoreCase(CharSet<char>& what, IString* with) const {
    return replaceInSet(*this, what, Cursor(with), true);
}

P<IString> CString::replaceAllAnyOfIgnoreCase(CharSet<unsigned int>& what, IString* with) const {
    return replaceInSet(*this, what, Cursor(with), true);
}

P<IString> CString::replaceAllAnyOfIgnoreCase(CharSet<wchar_t>& what, unsigned int with) const {
    return replaceInSet(*this, what, with, true);
}

P<IString> CString::replaceAllAnyOfIgnoreCase(CharSet<char>& what, unsigned int with) const {
    return replaceInSet(*this, what, with, true);
}

P<IString> CString::replaceAllAnyOfIgnoreCase(CharSet<unsigned int>& what, unsigned int with) const {
    return replaceInSet(*this, what, with, true);
}

}  // namespace kavu
