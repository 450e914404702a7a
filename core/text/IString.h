// The interface of every text of the framework: an immutable encoded text with positions, character
// access, hashing, comparison, search, tokens, substrings, trimming, case mapping and edited copies.
// kavu::String holds exactly one of these; CString is the one implementation.
#pragma once

#include "core/object/IComparable.h"
#include "core/object/P.h"

namespace kavu {

class ICharEncoding;

// The order of these operations is part of the layout.
//
// Argument kinds, repeated by every family in the same order: a const wchar_t* is NUL-terminated
// UTF-16 text; a const char* is NUL-terminated Latin-1 text (one byte per character), except for
// the collation family, which reads it in the ANSI code page; an IString* is another string of any
// encoding. An index argument is exactly getPosition(index); -1 ({-1,-1}) as a limit or an end
// means the end of this string, and a count of -1 means as many characters as there are.
// Operations with an optional `which` receive the index, in the list or set, of what was found
// (-1 when nothing was), and accept null there.
//
// Default arguments exist only on the index forms, so that a call with fewer arguments is never
// ambiguous between the index and the Position form.
class IString : public IComparable {
public:
    // A place in one string: a character index and the byte offset of that character's first byte.
    // {0,0} is the start of every string, {length, byteLength} its end, and {-1,-1} no position (a
    // failed search; the end when read as a limit). Valid only for the string that produced it or a
    // string with identical bytes.
    struct Position {
        int charIndex;
        int byteOffset;

        constexpr Position() : charIndex(0), byteOffset(0) {}
        constexpr Position(int charIndex, int byteOffset) : charIndex(charIndex), byteOffset(byteOffset) {}

        static constexpr Position none() { return Position(-1, -1); }
        constexpr bool isNone() const { return charIndex == -1; }
        constexpr bool operator==(const Position& other) const {
            return charIndex == other.charIndex && byteOffset == other.byteOffset;
        }
        constexpr bool operator!=(const Position& other) const { return !(*this == other); }
    };

    // Several texts to look for. A count of -1 means the list ends with a null item; the first
    // operation that reads the list then stores the number of items before it in count.
    template <class T>
    struct TextList {
        T* items;
        int count;

        TextList(T* items, int count = -1) : items(items), count(count) {}
    };

    // Several characters to look for. A count of -1 means the set ends with a zero character; the
    // first operation that reads the set then stores the number of characters before it in count.
    template <class T>
    struct CharSet {
        const T* chars;
        int count;

        CharSet(const T* chars, int count = -1) : chars(chars), count(count) {}
    };

    // Positions and characters.
    virtual Position getPosition(int charIndex) const = 0;
    virtual Position advance(Position pos, int n) const = 0;
    // False for the code page, which cannot be decoded backwards.
    virtual bool canIterateBackward() const = 0;
    // The character at pos (0 at the end) and pos moved past it.
    virtual unsigned int nextChar(Position& pos) const = 0;
    // The character before pos (0 at the start) and pos moved onto it.
    virtual unsigned int previousChar(Position& pos) const = 0;
    // Unchecked: the index or position must lie inside the string.
    virtual unsigned int charAt(int charIndex) const = 0;
    virtual unsigned int charAt(Position pos) const = 0;
    // 0 outside the string.
    virtual unsigned int safeCharAt(int charIndex) const = 0;
    virtual unsigned int safeCharAt(Position pos) const = 0;

    // The same for equal texts in every encoding; below 0x80000000.
    virtual unsigned int hashCode() const = 0;

    // Comparison by code point from at over count characters: -1, 0 or 1.
    virtual int compare(const wchar_t* text, Position at, int count) const = 0;
    virtual int compare(const wchar_t* text, int at = 0, int count = -1) const = 0;
    virtual int compare(const char* text, Position at, int count) const = 0;
    virtual int compare(const char* text, int at = 0, int count = -1) const = 0;
    virtual int compare(IString* text, Position at, int count) const = 0;
    virtual int compare(IString* text, int at = 0, int count = -1) const = 0;
    virtual int compareIgnoreCase(const wchar_t* text, Position at, int count) const = 0;
    virtual int compareIgnoreCase(const wchar_t* text, int at = 0, int count = -1) const = 0;
    virtual int compareIgnoreCase(const char* text, Position at, int count) const = 0;
    virtual int compareIgnoreCase(const char* text, int at = 0, int count = -1) const = 0;
    virtual int compareIgnoreCase(IString* text, Position at, int count) const = 0;
    virtual int compareIgnoreCase(IString* text, int at = 0, int count = -1) const = 0;
    // Collation of the locale; the const char* text is in the ANSI code page here.
    virtual int compareCollated(const wchar_t* text) const = 0;
    virtual int compareCollated(const char* codePageText) const = 0;
    virtual int compareCollated(IString* text) const = 0;
    virtual int compareCollatedIgnoreCase(const wchar_t* text) const = 0;
    virtual int compareCollatedIgnoreCase(const char* codePageText) const = 0;
    virtual int compareCollatedIgnoreCase(IString* text) const = 0;
    virtual bool equalsAt(const wchar_t* text, Position at, int count) const = 0;
    virtual bool equalsAt(const wchar_t* text, int at = 0, int count = -1) const = 0;
    virtual bool equalsAt(const char* text, Position at, int count) const = 0;
    virtual bool equalsAt(const char* text, int at = 0, int count = -1) const = 0;
    virtual bool equalsAt(IString* text, Position at, int count) const = 0;
    virtual bool equalsAt(IString* text, int at = 0, int count = -1) const = 0;
    virtual bool equalsAtIgnoreCase(const wchar_t* text, Position at, int count) const = 0;
    virtual bool equalsAtIgnoreCase(const wchar_t* text, int at = 0, int count = -1) const = 0;
    virtual bool equalsAtIgnoreCase(const char* text, Position at, int count) const = 0;
    virtual bool equalsAtIgnoreCase(const char* text, int at = 0, int count = -1) const = 0;
    virtual bool equalsAtIgnoreCase(IString* text, Position at, int count) const = 0;
    virtual bool equalsAtIgnoreCase(IString* text, int at = 0, int count = -1) const = 0;
    virtual bool startsWith(const wchar_t* prefix, Position at) const = 0;
    virtual bool startsWith(const wchar_t* prefix, int at = 0) const = 0;
    virtual bool startsWith(const char* prefix, Position at) const = 0;
    virtual bool startsWith(const char* prefix, int at = 0) const = 0;
    virtual bool startsWith(IString* prefix, Position at) const = 0;
    virtual bool startsWith(IString* prefix, int at = 0) const = 0;
    virtual bool startsWithIgnoreCase(const wchar_t* prefix, Position at) const = 0;
    virtual bool startsWithIgnoreCase(const wchar_t* prefix, int at = 0) const = 0;
    virtual bool startsWithIgnoreCase(const char* prefix, Position at) const = 0;
    virtual bool startsWithIgnoreCase(const char* prefix, int at = 0) const = 0;
    virtual bool startsWithIgnoreCase(IString* prefix, Position at) const = 0;
    virtual bool startsWithIgnoreCase(IString* prefix, int at = 0) const = 0;
    virtual bool endsWith(const wchar_t* suffix) const = 0;
    virtual bool endsWith(const char* suffix) const = 0;
    virtual bool endsWith(IString* suffix) const = 0;
    virtual bool endsWithIgnoreCase(const wchar_t* suffix) const = 0;
    virtual bool endsWithIgnoreCase(const char* suffix) const = 0;
    virtual bool endsWithIgnoreCase(IString* suffix) const = 0;

    // Forward search from from: the position of the first match, {-1,-1} when there is none.
    virtual Position find(unsigned int codePoint, Position from) const = 0;
    virtual Position find(unsigned int codePoint, int from = 0) const = 0;
    virtual Position find(const wchar_t* text, Position from) const = 0;
    virtual Position find(const wchar_t* text, int from = 0) const = 0;
    virtual Position find(const char* text, Position from) const = 0;
    virtual Position find(const char* text, int from = 0) const = 0;
    virtual Position find(IString* text, Position from) const = 0;
    virtual Position find(IString* text, int from = 0) const = 0;
    virtual Position findIgnoreCase(unsigned int codePoint, Position from) const = 0;
    virtual Position findIgnoreCase(unsigned int codePoint, int from = 0) const = 0;
    virtual Position findIgnoreCase(const wchar_t* text, Position from) const = 0;
    virtual Position findIgnoreCase(const wchar_t* text, int from = 0) const = 0;
    virtual Position findIgnoreCase(const char* text, Position from) const = 0;
    virtual Position findIgnoreCase(const char* text, int from = 0) const = 0;
    virtual Position findIgnoreCase(IString* text, Position from) const = 0;
    virtual Position findIgnoreCase(IString* text, int from = 0) const = 0;
    virtual Position findAnyOf(TextList<const wchar_t*>& texts, Position from, int* which) const = 0;
    virtual Position findAnyOf(TextList<const wchar_t*>& texts, int from = 0, int* which = nullptr) const = 0;
    virtual Position findAnyOf(TextList<const char*>& texts, Position from, int* which) const = 0;
    virtual Position findAnyOf(TextList<const char*>& texts, int from = 0, int* which = nullptr) const = 0;
    virtual Position findAnyOf(TextList<IString*>& texts, Position from, int* which) const = 0;
    virtual Position findAnyOf(TextList<IString*>& texts, int from = 0, int* which = nullptr) const = 0;
    virtual Position findAnyOf(CharSet<wchar_t>& chars, Position from, int* which) const = 0;
    virtual Position findAnyOf(CharSet<wchar_t>& chars, int from = 0, int* which = nullptr) const = 0;
    virtual Position findAnyOf(CharSet<char>& chars, Position from, int* which) const = 0;
    virtual Position findAnyOf(CharSet<char>& chars, int from = 0, int* which = nullptr) const = 0;
    virtual Position findAnyOf(CharSet<unsigned int>& chars, Position from, int* which) const = 0;
    virtual Position findAnyOf(CharSet<unsigned int>& chars, int from = 0, int* which = nullptr) const = 0;
    virtual Position findAnyOfIgnoreCase(TextList<const wchar_t*>& texts, Position from, int* which) const = 0;
    virtual Position findAnyOfIgnoreCase(TextList<const wchar_t*>& texts, int from = 0, int* which = nullptr) const = 0;
    virtual Position findAnyOfIgnoreCase(TextList<const char*>& texts, Position from, int* which) const = 0;
    virtual Position findAnyOfIgnoreCase(TextList<const char*>& texts, int from = 0, int* which = nullptr) const = 0;
    virtual Position findAnyOfIgnoreCase(TextList<IString*>& texts, Position from, int* which) const = 0;
    virtual Position findAnyOfIgnoreCase(TextList<IString*>& texts, int from = 0, int* which = nullptr) const = 0;
    virtual Position findAnyOfIgnoreCase(CharSet<wchar_t>& chars, Position from, int* which) const = 0;
    virtual Position findAnyOfIgnoreCase(CharSet<wchar_t>& chars, int from = 0, int* which = nullptr) const = 0;
    virtual Position findAnyOfIgnoreCase(CharSet<char>& chars, Position from, int* which) const = 0;
    virtual Position findAnyOfIgnoreCase(CharSet<char>& chars, int from = 0, int* which = nullptr) const = 0;
    virtual Position findAnyOfIgnoreCase(CharSet<unsigned int>& chars, Position from, int* which) const = 0;
    virtual Position findAnyOfIgnoreCase(CharSet<unsigned int>& chars, int from = 0, int* which = nullptr) const = 0;

    // Backward search: the last match that starts at or before upTo.
    virtual Position findLast(const wchar_t* text, Position upTo) const = 0;
    virtual Position findLast(const wchar_t* text, int upTo = -1) const = 0;
    virtual Position findLast(const char* text, Position upTo) const = 0;
    virtual Position findLast(const char* text, int upTo = -1) const = 0;
    virtual Position findLast(IString* text, Position upTo) const = 0;
    virtual Position findLast(IString* text, int upTo = -1) const = 0;
    virtual Position findLast(unsigned int codePoint, Position upTo) const = 0;
    virtual Position findLast(unsigned int codePoint, int upTo = -1) const = 0;
    virtual Position findLastIgnoreCase(const wchar_t* text, Position upTo) const = 0;
    virtual Position findLastIgnoreCase(const wchar_t* text, int upTo = -1) const = 0;
    virtual Position findLastIgnoreCase(const char* text, Position upTo) const = 0;
    virtual Position findLastIgnoreCase(const char* text, int upTo = -1) const = 0;
    virtual Position findLastIgnoreCase(IString* text, Position upTo) const = 0;
    virtual Position findLastIgnoreCase(IString* text, int upTo = -1) const = 0;
    virtual Position findLastIgnoreCase(unsigned int codePoint, Position upTo) const = 0;
    virtual Position findLastIgnoreCase(unsigned int codePoint, int upTo = -1) const = 0;
    virtual Position findLastAnyOf(TextList<const wchar_t*>& texts, Position upTo, int* which) const = 0;
    virtual Position findLastAnyOf(TextList<const wchar_t*>& texts, int upTo = -1, int* which = nullptr) const = 0;
    virtual Position findLastAnyOf(TextList<const char*>& texts, Position upTo, int* which) const = 0;
    virtual Position findLastAnyOf(TextList<const char*>& texts, int upTo = -1, int* which = nullptr) const = 0;
    virtual Position findLastAnyOf(TextList<IString*>& texts, Position upTo, int* which) const = 0;
    virtual Position findLastAnyOf(TextList<IString*>& texts, int upTo = -1, int* which = nullptr) const = 0;
    virtual Position findLastAnyOf(CharSet<wchar_t>& chars, Position upTo, int* which) const = 0;
    virtual Position findLastAnyOf(CharSet<wchar_t>& chars, int upTo = -1, int* which = nullptr) const = 0;
    virtual Position findLastAnyOf(CharSet<char>& chars, Position upTo, int* which) const = 0;
    virtual Position findLastAnyOf(CharSet<char>& chars, int upTo = -1, int* which = nullptr) const = 0;
    virtual Position findLastAnyOf(CharSet<unsigned int>& chars, Position upTo, int* which) const = 0;
    virtual Position findLastAnyOf(CharSet<unsigned int>& chars, int upTo = -1, int* which = nullptr) const = 0;
    virtual Position findLastAnyOfIgnoreCase(TextList<const wchar_t*>& texts, Position upTo, int* which) const = 0;
    virtual Position findLastAnyOfIgnoreCase(TextList<const wchar_t*>& texts, int upTo = -1,
                                             int* which = nullptr) const = 0;
    virtual Position findLastAnyOfIgnoreCase(TextList<const char*>& texts, Position upTo, int* which) const = 0;
    virtual Position findLastAnyOfIgnoreCase(TextList<const char*>& texts, int upTo = -1,
                                             int* which = nullptr) const = 0;
    virtual Position findLastAnyOfIgnoreCase(TextList<IString*>& texts, Position upTo, int* which) const = 0;
    virtual Position findLastAnyOfIgnoreCase(TextList<IString*>& texts, int upTo = -1, int* which = nullptr) const = 0;
    virtual Position findLastAnyOfIgnoreCase(CharSet<wchar_t>& chars, Position upTo, int* which) const = 0;
    virtual Position findLastAnyOfIgnoreCase(CharSet<wchar_t>& chars, int upTo = -1, int* which = nullptr) const = 0;
    virtual Position findLastAnyOfIgnoreCase(CharSet<char>& chars, Position upTo, int* which) const = 0;
    virtual Position findLastAnyOfIgnoreCase(CharSet<char>& chars, int upTo = -1, int* which = nullptr) const = 0;
    virtual Position findLastAnyOfIgnoreCase(CharSet<unsigned int>& chars, Position upTo, int* which) const = 0;
    virtual Position findLastAnyOfIgnoreCase(CharSet<unsigned int>& chars, int upTo = -1,
                                             int* which = nullptr) const = 0;

    // A slice sharing this string's bytes, from from up to to (exclusive; -1 is the end).
    virtual P<IString> substring(Position from, Position to) const = 0;
    virtual P<IString> substring(int from, int to = -1) const = 0;

    // Edited copies, built in this string's encoding, or in UTF-8 when it cannot hold the new text.
    virtual P<IString> append(const wchar_t* text) const = 0;
    virtual P<IString> append(const char* text) const = 0;
    virtual P<IString> append(IString* text) const = 0;
    virtual P<IString> prepend(const wchar_t* text) const = 0;
    virtual P<IString> prepend(const char* text) const = 0;
    virtual P<IString> prepend(IString* text) const = 0;
    virtual P<IString> replaceAt(Position at, int count, const wchar_t* text) const = 0;
    virtual P<IString> replaceAt(int at, int count, const wchar_t* text) const = 0;
    virtual P<IString> replaceAt(Position at, int count, const char* text) const = 0;
    virtual P<IString> replaceAt(int at, int count, const char* text) const = 0;
    virtual P<IString> replaceAt(Position at, int count, IString* text) const = 0;
    virtual P<IString> replaceAt(int at, int count, IString* text) const = 0;

    // Tokens: start with pos {0,0}; each call returns the slice up to the next delimiter and moves
    // pos behind it; after the last token pos is {-1,-1} and the next call returns null.
    virtual P<IString> nextToken(Position& pos, const wchar_t* delimiter) const = 0;
    virtual P<IString> nextToken(Position& pos, const char* delimiter) const = 0;
    virtual P<IString> nextToken(Position& pos, IString* delimiter) const = 0;
    virtual P<IString> nextToken(Position& pos, unsigned int delimiter) const = 0;
    virtual P<IString> nextTokenIgnoreCase(Position& pos, const wchar_t* delimiter) const = 0;
    virtual P<IString> nextTokenIgnoreCase(Position& pos, const char* delimiter) const = 0;
    virtual P<IString> nextTokenIgnoreCase(Position& pos, IString* delimiter) const = 0;
    virtual P<IString> nextTokenIgnoreCase(Position& pos, unsigned int delimiter) const = 0;
    virtual P<IString> nextTokenAnyOf(Position& pos, TextList<const wchar_t*>& delimiters,
                                      int* which = nullptr) const = 0;
    virtual P<IString> nextTokenAnyOf(Position& pos, TextList<const char*>& delimiters, int* which = nullptr) const = 0;
    virtual P<IString> nextTokenAnyOf(Position& pos, TextList<IString*>& delimiters, int* which = nullptr) const = 0;
    virtual P<IString> nextTokenAnyOf(Position& pos, CharSet<wchar_t>& delimiters, int* which = nullptr) const = 0;
    virtual P<IString> nextTokenAnyOf(Position& pos, CharSet<char>& delimiters, int* which = nullptr) const = 0;
    virtual P<IString> nextTokenAnyOf(Position& pos, CharSet<unsigned int>& delimiters, int* which = nullptr) const = 0;
    virtual P<IString> nextTokenAnyOfIgnoreCase(Position& pos, TextList<const wchar_t*>& delimiters,
                                                int* which = nullptr) const = 0;
    virtual P<IString> nextTokenAnyOfIgnoreCase(Position& pos, TextList<const char*>& delimiters,
                                                int* which = nullptr) const = 0;
    virtual P<IString> nextTokenAnyOfIgnoreCase(Position& pos, TextList<IString*>& delimiters,
                                                int* which = nullptr) const = 0;
    virtual P<IString> nextTokenAnyOfIgnoreCase(Position& pos, CharSet<wchar_t>& delimiters,
                                                int* which = nullptr) const = 0;
    virtual P<IString> nextTokenAnyOfIgnoreCase(Position& pos, CharSet<char>& delimiters,
                                                int* which = nullptr) const = 0;
    virtual P<IString> nextTokenAnyOfIgnoreCase(Position& pos, CharSet<unsigned int>& delimiters,
                                                int* which = nullptr) const = 0;

    // Non-overlapping occurrences, counted from the left.
    virtual int count(const wchar_t* text) const = 0;
    virtual int count(const char* text) const = 0;
    virtual int count(IString* text) const = 0;
    virtual int count(unsigned int codePoint) const = 0;
    virtual int countIgnoreCase(const wchar_t* text) const = 0;
    virtual int countIgnoreCase(const char* text) const = 0;
    virtual int countIgnoreCase(IString* text) const = 0;
    virtual int countIgnoreCase(unsigned int codePoint) const = 0;
    virtual int countAnyOf(TextList<const wchar_t*>& texts) const = 0;
    virtual int countAnyOf(TextList<const char*>& texts) const = 0;
    virtual int countAnyOf(TextList<IString*>& texts) const = 0;
    virtual int countAnyOf(CharSet<wchar_t>& chars) const = 0;
    virtual int countAnyOf(CharSet<char>& chars) const = 0;
    virtual int countAnyOf(CharSet<unsigned int>& chars) const = 0;
    virtual int countAnyOfIgnoreCase(TextList<const wchar_t*>& texts) const = 0;
    virtual int countAnyOfIgnoreCase(TextList<const char*>& texts) const = 0;
    virtual int countAnyOfIgnoreCase(TextList<IString*>& texts) const = 0;
    virtual int countAnyOfIgnoreCase(CharSet<wchar_t>& chars) const = 0;
    virtual int countAnyOfIgnoreCase(CharSet<char>& chars) const = 0;
    virtual int countAnyOfIgnoreCase(CharSet<unsigned int>& chars) const = 0;

    // Trimmed slices; when nothing remains, an empty Latin-1 string.
    virtual P<IString> trim(unsigned int codePoint) const = 0;
    virtual P<IString> trimIgnoreCase(unsigned int codePoint) const = 0;
    virtual P<IString> trimStart(unsigned int codePoint) const = 0;
    virtual P<IString> trimStartIgnoreCase(unsigned int codePoint) const = 0;
    virtual P<IString> trimEnd(unsigned int codePoint) const = 0;
    virtual P<IString> trimEndIgnoreCase(unsigned int codePoint) const = 0;
    virtual P<IString> trimAnyOf(CharSet<wchar_t>& chars) const = 0;
    virtual P<IString> trimAnyOf(CharSet<char>& chars) const = 0;
    virtual P<IString> trimAnyOf(CharSet<unsigned int>& chars) const = 0;
    virtual P<IString> trimAnyOfIgnoreCase(CharSet<wchar_t>& chars) const = 0;
    virtual P<IString> trimAnyOfIgnoreCase(CharSet<char>& chars) const = 0;
    virtual P<IString> trimAnyOfIgnoreCase(CharSet<unsigned int>& chars) const = 0;
    virtual P<IString> trimStartAnyOf(CharSet<wchar_t>& chars) const = 0;
    virtual P<IString> trimStartAnyOf(CharSet<char>& chars) const = 0;
    virtual P<IString> trimStartAnyOf(CharSet<unsigned int>& chars) const = 0;
    virtual P<IString> trimStartAnyOfIgnoreCase(CharSet<wchar_t>& chars) const = 0;
    virtual P<IString> trimStartAnyOfIgnoreCase(CharSet<char>& chars) const = 0;
    virtual P<IString> trimStartAnyOfIgnoreCase(CharSet<unsigned int>& chars) const = 0;
    virtual P<IString> trimEndAnyOf(CharSet<wchar_t>& chars) const = 0;
    virtual P<IString> trimEndAnyOf(CharSet<char>& chars) const = 0;
    virtual P<IString> trimEndAnyOf(CharSet<unsigned int>& chars) const = 0;
    virtual P<IString> trimEndAnyOfIgnoreCase(CharSet<wchar_t>& chars) const = 0;
    virtual P<IString> trimEndAnyOfIgnoreCase(CharSet<char>& chars) const = 0;
    virtual P<IString> trimEndAnyOfIgnoreCase(CharSet<unsigned int>& chars) const = 0;

    // Every non-overlapping match replaced; this very string when nothing matches.
    virtual P<IString> replaceAll(const wchar_t* what, const wchar_t* with) const = 0;
    virtual P<IString> replaceAll(const char* what, const char* with) const = 0;
    virtual P<IString> replaceAll(IString* what, IString* with) const = 0;
    virtual P<IString> replaceAll(unsigned int what, unsigned int with) const = 0;
    virtual P<IString> replaceAllIgnoreCase(const wchar_t* what, const wchar_t* with) const = 0;
    virtual P<IString> replaceAllIgnoreCase(const char* what, const char* with) const = 0;
    virtual P<IString> replaceAllIgnoreCase(IString* what, IString* with) const = 0;
    virtual P<IString> replaceAllIgnoreCase(unsigned int what, unsigned int with) const = 0;
    virtual P<IString> replaceAllAnyOf(TextList<const wchar_t*>& what, const wchar_t* with) const = 0;
    virtual P<IString> replaceAllAnyOf(TextList<const char*>& what, const char* with) const = 0;
    virtual P<IString> replaceAllAnyOf(TextList<IString*>& what, IString* with) const = 0;
    virtual P<IString> replaceAllAnyOf(CharSet<wchar_t>& what, IString* with) const = 0;
    virtual P<IString> replaceAllAnyOf(CharSet<char>& what, IString* with) const = 0;
    virtual P<IString> replaceAllAnyOf(CharSet<unsigned int>& what, IString* with) const = 0;
    virtual P<IString> replaceAllAnyOf(CharSet<wchar_t>& what, unsigned int with) const = 0;
    virtual P<IString> replaceAllAnyOf(CharSet<char>& what, unsigned int with) const = 0;
    virtual P<IString> replaceAllAnyOf(CharSet<unsigned int>& what, unsigned int with) const = 0;
    virtual P<IString> replaceAllAnyOfIgnoreCase(TextList<const wchar_t*>& what, const wchar_t* with) const = 0;
    virtual P<IString> replaceAllAnyOfIgnoreCase(TextList<const char*>& what, const char* with) const = 0;
    virtual P<IString> replaceAllAnyOfIgnoreCase(TextList<IString*>& what, IString* with) const = 0;
    virtual P<IString> replaceAllAnyOfIgnoreCase(CharSet<wchar_t>& what, IString* with) const = 0;
    virtual P<IString> replaceAllAnyOfIgnoreCase(CharSet<char>& what, IString* with) const = 0;
    virtual P<IString> replaceAllAnyOfIgnoreCase(CharSet<unsigned int>& what, IString* with) const = 0;
    virtual P<IString> replaceAllAnyOfIgnoreCase(CharSet<wchar_t>& what, unsigned int with) const = 0;
    virtual P<IString> replaceAllAnyOfIgnoreCase(CharSet<char>& what, unsigned int with) const = 0;
    virtual P<IString> replaceAllAnyOfIgnoreCase(CharSet<unsigned int>& what, unsigned int with) const = 0;

    // Case mapping, one code point to one; this very string when nothing changes.
    virtual P<IString> toLowerCase() const = 0;
    virtual P<IString> toUpperCase() const = 0;

    // Simple queries.
    // True only for the null strings, which are otherwise empty strings.
    virtual bool isNull() const = 0;
    virtual int getEncodingId() const = 0;
    virtual bool hasEncoding(int encodingId) const = 0;
    virtual P<ICharEncoding> getEncoding() const = 0;
    // In characters (code points).
    virtual int getLength() const = 0;
    virtual bool isEmpty() const = 0;
    // An encoded NUL follows the bytes.
    virtual bool isNullTerminated() const = 0;
    // This very string when it is NUL-terminated, else a terminated copy.
    virtual P<IString> toNullTerminated() const = 0;
    virtual const void* getData() const = 0;
    // In bytes, without any terminator.
    virtual int getByteLength() const = 0;
};

}  // namespace kavu
