// Substrings, trimming and case mapping of CString. Substrings and trimmed strings are slices that
// share this string's bytes; case mapping copies only when a character changes.

#include "core/errors/CInvalidArgError.h"
#include "core/text/CString.h"
#include "core/text/CStringSlice.h"
#include "core/text/CUnicodeTables.h"
#include "core/text/String.h"
#include "core/text/StringImpl.h"
#include "core/text/TextBuffer.h"

namespace kavu {

using namespace stringImpl;

namespace {

// What a trim returns when nothing remains, whatever the source's encoding.
P<IString> emptyLatin1String() {
    static const char empty[] = "";
    return New<CString>(empty, 0, CString::REFERENCE);
}

// Searches from each requested end for the first character that is not codePoint and returns the
// slice between the two, so matching characters inside the text stay. Trimming x from "xxabxx" at
// both ends finds a at 2 and b at 3, makes to 4 and returns "ab".
P<IString> trimChar(const CString& s, unsigned int codePoint, bool start, bool end, bool ignoreCase) {
    // These values trim nothing: a default Position is the start of the text, and substring reads
    // none() as the end. An end that was not asked for keeps its value.
    Position from;
    Position to = Position::none();
    if (start) {
        from = s.findNotChar(codePoint, ignoreCase);
        // None means the text is empty or holds nothing but codePoint. substring would take a none
        // from as the end and give an empty slice that still keeps this string alive; the separate
        // empty string does not.
        if (from.isNone())
            return emptyLatin1String();
    }
    if (end) {
        const Position last = s.findLastNotChar(codePoint, ignoreCase);
        if (last.isNone())
            return emptyLatin1String();
        // last is where the last kept character begins, while substring wants the place behind it.
        // advance steps over the whole character, however many bytes it takes.
        to = s.advance(last, 1);
    }
    return s.substring(from, to);
}

// The same steps as trimChar, with the ends cut back while their characters are in the set. C
// matters only for building the cursor.
template <class C>
P<IString> trimSet(const CString& s, IString::CharSet<C>& chars, bool start, bool end, bool ignoreCase) {
    Cursor set(chars);
    Position from;
    Position to = Position::none();
    if (start) {
        from = s.findNotInSet(set, ignoreCase);
        if (from.isNone())
            return emptyLatin1String();
    }
    if (end) {
        const Position last = s.findLastNotInSet(set, ignoreCase);
        if (last.isNone())
            return emptyLatin1String();
        to = s.advance(last, 1);
    }
    return s.substring(from, to);
}

// Measuring and writing both go through this function. The buffer is sized from its results, so
// the passes have to map each character alike.
unsigned int mapCase(unsigned int c, bool upper) {
    return upper ? CUnicodeTables::toUpper(c) : CUnicodeTables::toLower(c);
}

// Every code point through one case table, one code point to one. A character whose mapped form this
// string's encoding cannot hold (possible only in the code page) sends the whole result to UTF-8, as
// the edits do, so that bytes and character count always agree.
P<IString> mapCase(const CString& s, bool upper) {
    if (s.charCount() == 0)
        return self(&s);
    ICharEncoding* target = s.encoding();
    Cursor reader = s.cursor();
    bool changed = false;
    bool fits = true;
    int64_t bytes = 0;
    while (reader.next()) {
        const unsigned int c = reader.get();
        const unsigned int mapped = mapCase(c, upper);
        changed = changed || mapped != c;
        const int size = target->getEncodedSize(mapped);
        fits = fits && size > 0;
        // A size that is not positive spoils this sum, but fits is then false and the bytes are
        // summed again for UTF-8.
        bytes += size;
    }
    if (!changed)
        return self(&s);
    // One code point maps to one, so the count carries over even when the byte size does not: "a"
    // followed by U+023F is 2 characters in 3 UTF-8 bytes, and in upper case 2 characters in 4.
    int characters = s.charCount();
    if (!fits) {
        target = utf8Encoding();
        bytes = 0;
        characters = 0;
        // The first pass left the reader at the end; without the rewind the loop would measure
        // nothing.
        reader.rewind();
        while (reader.next()) {
            const int size = target->getEncodedSize(mapCase(reader.get(), upper));
            if (size > 0) {
                bytes += size;
                ++characters;
            }
        }
    }
    const int terminator = target->getEncodedSize(0);
    // Case mapping may lengthen a text (U+023F takes two bytes in UTF-8, U+2C7E three): sized in 64 bits.
    TextBuffer<unsigned char> buffer(allocateResult(bytes, terminator));
    const int length = static_cast<int>(bytes);
    reader.rewind();
    int offset = 0;
    while (reader.next())
        offset = target->encode(mapCase(reader.get(), upper), buffer.get(), length, offset);
    // The encoded NUL goes behind the text, into the extra room asked of allocateResult, and is
    // not part of the byte count given to adoptText.
    target->encode(0, buffer.get() + length, terminator, 0);
    return adoptText(buffer, bytes, characters, target);
}

}  // namespace

// The slice starts at from and stops before to. In the ASCII text "abcde", from at 1 and to at 3
// give m_bytes + 1, 2 bytes and 2 characters: "bc". A none from together with a to before the end
// throws, since from then becomes the end and lies after to.
P<IString> CString::substring(Position from, Position to) const {
    // {-1,-1} is the end on either side.
    if (to.isNone())
        to = endPosition();
    if (from.isNone())
        from = endPosition();
    // A position of another string, or one past the end, would make the slice show foreign bytes.
    if (from.charIndex < 0 || from.charIndex > to.charIndex || to.charIndex > m_charCount || from.byteOffset < 0 ||
        from.byteOffset > to.byteOffset || to.byteOffset > m_byteLength)
        throw CInvalidArgError(String("from and to must be positions of this string, from not after to"),
                               String("CString::substring"), const_cast<CString*>(this));
    // The slice holds a reference to this string, hence the cast from const, and takes over its
    // encoding because the bytes are shown as they are.
    return New<CStringSlice>(m_bytes + from.byteOffset, to.byteOffset - from.byteOffset, to.charIndex - from.charIndex,
                             m_encoding.get(), static_cast<IBase*>(const_cast<CString*>(this)));
}

P<IString> CString::substring(int from, int to) const {
    return substring(getPosition(from), getPosition(to));
}

P<IString> CString::trim(unsigned int codePoint) const {
    return trimChar(*this, codePoint, true, true, false);
}

P<IString> CString::trimIgnoreCase(unsigned int codePoint) const {
    return trimChar(*this, codePoint, true, true, true);
}

P<IString> CString::trimStart(unsigned int codePoint) const {
    return trimChar(*this, codePoint, true, false, false);
}

P<IString> CString::trimStartIgnoreCase(unsigned int codePoint) const {
    return trimChar(*this, codePoint, true, false, true);
}

P<IString> CString::trimEnd(unsigned int codePoint) const {
    return trimChar(*this, codePoint, false, true, false);
}

P<IString> CString::trimEndIgnoreCase(unsigned int codePoint) const {
    return trimChar(*this, codePoint, false, true, true);
}

// Members of the set may be mixed at the ends: with x and y in the set, "xyaxbyx" is cut to "axb",
// from 2 to 5.
P<IString> CString::trimAnyOf(CharSet<wchar_t>& chars) const {
    return trimSet(*this, chars, true, true, false);
}

P<IString> CString::trimAnyOf(CharSet<char>& chars) const {
    return trimSet(*this, chars, true, true, false);
}

P<IString> CString::trimAnyOf(CharSet<unsigned int>& chars) const {
    return trimSet(*this, chars, true, true, false);
}

P<IString> CString::trimAnyOfIgnoreCase(CharSet<wchar_t>& chars) const {
    return trimSet(*this, chars, true, true, true);
}

P<IString> CString::trimAnyOfIgnoreCase(CharSet<char>& chars) const {
    return trimSet(*this, chars, true, true, true);
}

P<IString> CString::trimAnyOfIgnoreCase(CharSet<unsigned int>& chars) const {
    return trimSet(*this, chars, true, true, true);
}

P<IString> CString::trimStartAnyOf(CharSet<wchar_t>& chars) const {
    return trimSet(*this, chars, true, false, false);
}

P<IString> CString::trimStartAnyOf(CharSet<char>& chars) const {
    return trimSet(*this, chars, true, false, false);
}

P<IString> CString::trimStartAnyOf(CharSet<unsigned int>& chars) const {
    return trimSet(*this, chars, true, false, false);
}

P<IString> CString::trimStartAnyOfIgnoreCase(CharSet<wchar_t>& chars) const {
    return trimSet(*this, chars, true, false, true);
}

P<IString> CString::trimStartAnyOfIgnoreCase(CharSet<char>& chars) const {
    return trimSet(*this, chars, true, false, true);
}

P<IString> CString::trimStartAnyOfIgnoreCase(CharSet<unsigned int>& chars) const {
    return trimSet(*this, chars, true, false, true);
}

P<IString> CString::trimEndAnyOf(CharSet<wchar_t>& chars) const {
    return trimSet(*this, chars, false, true, false);
}

P<IString> CString::trimEndAnyOf(CharSet<char>& chars) const {
    return trimSet(*this, chars, false, true, false);
}

P<IString> CString::trimEndAnyOf(CharSet<unsigned int>& chars) const {
    return trimSet(*this, chars, false, true, false);
}

P<IString> CString::trimEndAnyOfIgnoreCase(CharSet<wchar_t>& chars) const {
    return trimSet(*this, chars, false, true, true);
}

P<IString> CString::trimEndAnyOfIgnoreCase(CharSet<char>& chars) const {
    return trimSet(*this, chars, false, true, true);
}

P<IString> CString::trimEndAnyOfIgnoreCase(CharSet<unsigned int>& chars) const {
    return trimSet(*this, chars, false, true, true);
}

// A text that has no character to change comes back as the same object, so a caller must not count
// on getting a new one.
P<IString> CString::toLowerCase() const {
    return mapCase(*this, false);
}

P<IString> CString::toUpperCase() const {
    return mapCase(*this, true);
}

}  // namespace kavu
