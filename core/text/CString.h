// The one implementation of IString: encoded bytes with their encoding and character count. The
// string classes bind an encoding, CStringSlice shows part of another string's bytes, and the null
// strings differ only in isNull. Also the decoding cursor through which every comparison, search and
// edit reads text, and the kernels those families share.
#pragma once

#include <cstdint>

#include "core/object/CObject.h"
#include "core/object/P.h"
#include "core/text/ICharEncoding.h"
#include "core/text/IString.h"

namespace kavu {

class CString : public CObject, public virtual IString {
public:
    // What the constructor does with the bytes it is given.
    enum StorageMode : int {
        // Copies them into an owned buffer followed by an encoded NUL (also every value but 1 and 2).
        COPY = 0,
        // Takes over a buffer from allocateText (core/text/TextBuffer.h) and frees it with freeText.
        ADOPT = 1,
        // Keeps the caller's bytes without owning them; the caller keeps them alive and unchanged.
        REFERENCE = 2,
    };

    class Cursor;
    // The match finder and the inserted text of replaceMatches; defined with the edit kernels.
    class Matcher;
    class Replacement;

    // byteLength -1: the text ends at an encoded NUL; charCount -1: counted here.
    CString(const unsigned char* bytes, int byteLength, int charCount, bool nullTerminated, ICharEncoding* encoding,
            int storageMode);
    // An owned, NUL-terminated copy of other's text in other's encoding.
    CString(const CString& other);
    // The text of source re-encoded in target, leaving out what target cannot encode; always owned
    // and NUL-terminated.
    CString(IString* source, ICharEncoding* target);
    // A Latin-1 text; length -1 means NUL-terminated, and then the string is marked so.
    CString(const char* latin1, int length, int storageMode);
    ~CString() override;

    CString& operator=(const CString&) = delete;

    // IString, in slot order.
    Position getPosition(int charIndex) const override;
    Position advance(Position pos, int n) const override;
    bool canIterateBackward() const override;
    unsigned int nextChar(Position& pos) const override;
    unsigned int previousChar(Position& pos) const override;
    unsigned int charAt(int charIndex) const override;
    unsigned int charAt(Position pos) const override;
    unsigned int safeCharAt(int charIndex) const override;
    unsigned int safeCharAt(Position pos) const override;
    unsigned int hashCode() const override;
    int compare(const wchar_t* text, Position at, int count) const override;
    int compare(const wchar_t* text, int at = 0, int count = -1) const override;
    int compare(const char* text, Position at, int count) const override;
    int compare(const char* text, int at = 0, int count = -1) const override;
    int compare(IString* text, Position at, int count) const override;
    int compare(IString* text, int at = 0, int count = -1) const override;
    int compareIgnoreCase(const wchar_t* text, Position at, int count) const override;
    int compareIgnoreCase(const wchar_t* text, int at = 0, int count = -1) const override;
    int compareIgnoreCase(const char* text, Position at, int count) const override;
    int compareIgnoreCase(const char* text, int at = 0, int count = -1) const override;
    int compareIgnoreCase(IString* text, Position at, int count) const override;
    int compareIgnoreCase(IString* text, int at = 0, int count = -1) const override;
    int compareCollated(const wchar_t* text) const override;
    int compareCollated(const char* codePageText) const override;
    int compareCollated(IString* text) const override;
    int compareCollatedIgnoreCase(const wchar_t* text) const override;
    int compareCollatedIgnoreCase(const char* codePageText) const override;
    int compareCollatedIgnoreCase(IString* text) const override;
    bool equalsAt(const wchar_t* text, Position at, int count) const override;
    bool equalsAt(const wchar_t* text, int at = 0, int count = -1) const override;
    bool equalsAt(const char* text, Position at, int count) const override;
    bool equalsAt(const char* text, int at = 0, int count = -1) const override;
    bool equalsAt(IString* text, Position at, int count) const override;
    bool equalsAt(IString* text, int at = 0, int count = -1) const override;
    bool equalsAtIgnoreCase(const wchar_t* text, Position at, int count) const override;
    bool equalsAtIgnoreCase(const wchar_t* text, int at = 0, int count = -1) const override;
    bool equalsAtIgnoreCase(const char* text, Position at, int count) const override;
    bool equalsAtIgnoreCase(const char* text, int at = 0, int count = -1) const override;
    bool equalsAtIgnoreCase(IString* text, Position at, int count) const override;
    bool equalsAtIgnoreCase(IString* text, int at = 0, int count = -1) const override;
    bool startsWith(const wchar_t* prefix, Position at) const override;
    bool startsWith(const wchar_t* prefix, int at = 0) const override;
    bool startsWith(const char* prefix, Position at) const override;
    bool startsWith(const char* prefix, int at = 0) const override;
    bool startsWith(IString* prefix, Position at) const override;
    bool startsWith(IString* prefix, int at = 0) const override;
    bool startsWithIgnoreCase(const wchar_t* prefix, Position at) const override;
    bool startsWithIgnoreCase(const wchar_t* prefix, int at = 0) const override;
    bool startsWithIgnoreCase(const char* prefix, Position at) const override;
    bool startsWithIgnoreCase(const char* prefix, int at = 0) const override;
    bool startsWithIgnoreCase(IString* prefix, Position at) const override;
    bool startsWithIgnoreCase(IString* prefix, int at = 0) const override;
    bool endsWith(const wchar_t* suffix) const override;
    bool endsWith(const char* suffix) const override;
    bool endsWith(IString* suffix) const override;
    bool endsWithIgnoreCase(const wchar_t* suffix) const override;
    bool endsWithIgnoreCase(const char* suffix) const override;
    bool endsWithIgnoreCase(IString* suffix) const override;
    Position find(unsigned int codePoint, Position from) const override;
    Position find(unsigned int codePoint, int from = 0) const override;
    Position find(const wchar_t* text, Position from) const override;
    Position find(const wchar_t* text, int from = 0) const override;
    Position find(const char* text, Position from) const override;
    Position find(const char* text, int from = 0) const override;
    Position find(IString* text, Position from) const override;
    Position find(IString* text, int from = 0) const override;
    Position findIgnoreCase(unsigned int codePoint, Position from) const override;
    Position findIgnoreCase(unsigned int codePoint, int from = 0) const override;
    Position findIgnoreCase(const wchar_t* text, Position from) const override;
    Position findIgnoreCase(const wchar_t* text, int from = 0) const override;
    Position findIgnoreCase(const char* text, Position from) const override;
    Position findIgnoreCase(const char* text, int from = 0) const override;
    Position findIgnoreCase(IString* text, Position from) const override;
    Position findIgnoreCase(IString* text, int from = 0) const override;
    Position findAnyOf(TextList<const wchar_t*>& texts, Position from, int* which) const override;
    Position findAnyOf(TextList<const wchar_t*>& texts, int from = 0, int* which = nullptr) const override;
    Position findAnyOf(TextList<const char*>& texts, Position from, int* which) const override;
    Position findAnyOf(TextList<const char*>& texts, int from = 0, int* which = nullptr) const override;
    Position findAnyOf(TextList<IString*>& texts, Position from, int* which) const override;
    Position findAnyOf(TextList<IString*>& texts, int from = 0, int* which = nullptr) const override;
    Position findAnyOf(CharSet<wchar_t>& chars, Position from, int* which) const override;
    Position findAnyOf(CharSet<wchar_t>& chars, int from = 0, int* which = nullptr) const override;
    Position findAnyOf(CharSet<char>& chars, Position from, int* which) const override;
    Position findAnyOf(CharSet<char>& chars, int from = 0, int* which = nullptr) const override;
    Position findAnyOf(CharSet<unsigned int>& chars, Position from, int* which) const override;
    Position findAnyOf(CharSet<unsigned int>& chars, int from = 0, int* which = nullptr) const override;
    Position findAnyOfIgnoreCase(TextList<const wchar_t*>& texts, Position from, int* which) const override;
    Position findAnyOfIgnoreCase(TextList<const wchar_t*>& texts, int from = 0, int* which = nullptr) const override;
    Position findAnyOfIgnoreCase(TextList<const char*>& texts, Position from, int* which) const override;
    Position findAnyOfIgnoreCase(TextList<const char*>& texts, int from = 0, int* which = nullptr) const override;
    Position findAnyOfIgnoreCase(TextList<IString*>& texts, Position from, int* which) const override;
    Position findAnyOfIgnoreCase(TextList<IString*>& texts, int from = 0, int* which = nullptr) const override;
    Position findAnyOfIgnoreCase(CharSet<wchar_t>& chars, Position from, int* which) const override;
    Position findAnyOfIgnoreCase(CharSet<wchar_t>& chars, int from = 0, int* which = nullptr) const override;
    Position findAnyOfIgnoreCase(CharSet<char>& chars, Position from, int* which) const override;
    Position findAnyOfIgnoreCase(CharSet<char>& chars, int from = 0, int* which = nullptr) const override;
    Position findAnyOfIgnoreCase(CharSet<unsigned int>& chars, Position from, int* which) const override;
    Position findAnyOfIgnoreCase(CharSet<unsigned int>& chars, int from = 0, int* which = nullptr) const override;
    Position findLast(const wchar_t* text, Position upTo) const override;
    Position findLast(const wchar_t* text, int upTo = -1) const override;
    Position findLast(const char* text, Position upTo) const override;
    Position findLast(const char* text, int upTo = -1) const override;
    Position findLast(IString* text, Position upTo) const override;
    Position findLast(IString* text, int upTo = -1) const override;
    Position findLast(unsigned int codePoint, Position upTo) const override;
    Position findLast(unsigned int codePoint, int upTo = -1) const override;
    Position findLastIgnoreCase(const wchar_t* text, Position upTo) const override;
    Position findLastIgnoreCase(const wchar_t* text, int upTo = -1) const override;
    Position findLastIgnoreCase(const char* text, Position upTo) const override;
    Position findLastIgnoreCase(const char* text, int upTo = -1) const override;
    Position findLastIgnoreCase(IString* text, Position upTo) const override;
    Position findLastIgnoreCase(IString* text, int upTo = -1) const override;
    Position findLastIgnoreCase(unsigned int codePoint, Position upTo) const override;
    Position findLastIgnoreCase(unsigned int codePoint, int upTo = -1) const override;
    Position findLastAnyOf(TextList<const wchar_t*>& texts, Position upTo, int* which) const override;
    Position findLastAnyOf(TextList<const wchar_t*>& texts, int upTo = -1, int* which = nullptr) const override;
    Position findLastAnyOf(TextList<const char*>& texts, Position upTo, int* which) const override;
    Position findLastAnyOf(TextList<const char*>& texts, int upTo = -1, int* which = nullptr) const override;
    Position findLastAnyOf(TextList<IString*>& texts, Position upTo, int* which) const override;
    Position findLastAnyOf(TextList<IString*>& texts, int upTo = -1, int* which = nullptr) const override;
    Position findLastAnyOf(CharSet<wchar_t>& chars, Position upTo, int* which) const override;
    Position findLastAnyOf(CharSet<wchar_t>& chars, int upTo = -1, int* which = nullptr) const override;
    Position findLastAnyOf(CharSet<char>& chars, Position upTo, int* which) const override;
    Position findLastAnyOf(CharSet<char>& chars, int upTo = -1, int* which = nullptr) const override;
    Position findLastAnyOf(CharSet<unsigned int>& chars, Position upTo, int* which) const override;
    Position findLastAnyOf(CharSet<unsigned int>& chars, int upTo = -1, int* which = nullptr) const override;
    Position findLastAnyOfIgnoreCase(TextList<const wchar_t*>& texts, Position upTo, int* which) const override;
    Position findLastAnyOfIgnoreCase(TextList<const wchar_t*>& texts, int upTo = -1,
                                     int* which = nullptr) const override;
    Position findLastAnyOfIgnoreCase(TextList<const char*>& texts, Position upTo, int* which) const override;
    Position findLastAnyOfIgnoreCase(TextList<const char*>& texts, int upTo = -1, int* which = nullptr) const override;
    Position findLastAnyOfIgnoreCase(TextList<IString*>& texts, Position upTo, int* which) const override;
    Position findLastAnyOfIgnoreCase(TextList<IString*>& texts, int upTo = -1, int* which = nullptr) const override;
    Position findLastAnyOfIgnoreCase(CharSet<wchar_t>& chars, Position upTo, int* which) const override;
    Position findLastAnyOfIgnoreCase(CharSet<wchar_t>& chars, int upTo = -1, int* which = nullptr) const override;
    Position findLastAnyOfIgnoreCase(CharSet<char>& chars, Position upTo, int* which) const override;
    Position findLastAnyOfIgnoreCase(CharSet<char>& chars, int upTo = -1, int* which = nullptr) const override;
    Position findLastAnyOfIgnoreCase(CharSet<unsigned int>& chars, Position upTo, int* which) const override;
    Position findLastAnyOfIgnoreCase(CharSet<unsigned int>& chars, int upTo = -1, int* which = nullptr) const override;
    P<IString> substring(Position from, Position to) const override;
    P<IString> substring(int from, int to = -1) const override;
    P<IString> append(const wchar_t* text) const override;
    P<IString> append(const char* text) const override;
    P<IString> append(IString* text) const override;
    P<IString> prepend(const wchar_t* text) const override;
    P<IString> prepend(const char* text) const override;
    P<IString> prepend(IString* text) const override;
    P<IString> replaceAt(Position at, int count, const wchar_t* text) const override;
    P<IString> replaceAt(int at, int count, const wchar_t* text) const override;
    P<IString> replaceAt(Position at, int count, const char* text) const override;
    P<IString> replaceAt(int at, int count, const char* text) const override;
    P<IString> replaceAt(Position at, int count, IString* text) const override;
    P<IString> replaceAt(int at, int count, IString* text) const override;
    P<IString> nextToken(Position& pos, const wchar_t* delimiter) const override;
    P<IString> nextToken(Position& pos, const char* delimiter) const override;
    P<IString> nextToken(Position& pos, IString* delimiter) const override;
    P<IString> nextToken(Position& pos, unsigned int delimiter) const override;
    P<IString> nextTokenIgnoreCase(Position& pos, const wchar_t* delimiter) const override;
    P<IString> nextTokenIgnoreCase(Position& pos, const char* delimiter) const override;
    P<IString> nextTokenIgnoreCase(Position& pos, IString* delimiter) const override;
    P<IString> nextTokenIgnoreCase(Position& pos, unsigned int delimiter) const override;
    P<IString> nextTokenAnyOf(Position& pos, TextList<const wchar_t*>& delimiters, int* which = nullptr) const override;
    P<IString> nextTokenAnyOf(Position& pos, TextList<const char*>& delimiters, int* which = nullptr) const override;
    P<IString> nextTokenAnyOf(Position& pos, TextList<IString*>& delimiters, int* which = nullptr) const override;
    P<IString> nextTokenAnyOf(Position& pos, CharSet<wchar_t>& delimiters, int* which = nullptr) const override;
    P<IString> nextTokenAnyOf(Position& pos, CharSet<char>& delimiters, int* which = nullptr) const override;
    P<IString> nextTokenAnyOf(Position& pos, CharSet<unsigned int>& delimiters, int* which = nullptr) const override;
    P<IString> nextTokenAnyOfIgnoreCase(Position& pos, TextList<const wchar_t*>& delimiters,
                                        int* which = nullptr) const override;
    P<IString> nextTokenAnyOfIgnoreCase(Position& pos, TextList<const char*>& delimiters,
                                        int* which = nullptr) const override;
    P<IString> nextTokenAnyOfIgnoreCase(Position& pos, TextList<IString*>& delimiters,
                                        int* which = nullptr) const override;
    P<IString> nextTokenAnyOfIgnoreCase(Position& pos, CharSet<wchar_t>& delimiters,
                                        int* which = nullptr) const override;
    P<IString> nextTokenAnyOfIgnoreCase(Position& pos, CharSet<char>& delimiters, int* which = nullptr) const override;
    P<IString> nextTokenAnyOfIgnoreCase(Position& pos, CharSet<unsigned int>& delimiters,
                                        int* which = nullptr) const override;
    int count(const wchar_t* text) const override;
    int count(const char* text) const override;
    int count(IString* text) const override;
    int count(unsigned int codePoint) const override;
    int countIgnoreCase(const wchar_t* text) const override;
    int countIgnoreCase(const char* text) const override;
    int countIgnoreCase(IString* text) const override;
    int countIgnoreCase(unsigned int codePoint) const override;
    int countAnyOf(TextList<const wchar_t*>& texts) const override;
    int countAnyOf(TextList<const char*>& texts) const override;
    int countAnyOf(TextList<IString*>& texts) const override;
    int countAnyOf(CharSet<wchar_t>& chars) const override;
    int countAnyOf(CharSet<char>& chars) const override;
    int countAnyOf(CharSet<unsigned int>& chars) const override;
    int countAnyOfIgnoreCase(TextList<const wchar_t*>& texts) const override;
    int countAnyOfIgnoreCase(TextList<const char*>& texts) const override;
    int countAnyOfIgnoreCase(TextList<IString*>& texts) const override;
    int countAnyOfIgnoreCase(CharSet<wchar_t>& chars) const override;
    int countAnyOfIgnoreCase(CharSet<char>& chars) const override;
    int countAnyOfIgnoreCase(CharSet<unsigned int>& chars) const override;
    P<IString> trim(unsigned int codePoint) const override;
    P<IString> trimIgnoreCase(unsigned int codePoint) const override;
    P<IString> trimStart(unsigned int codePoint) const override;
    P<IString> trimStartIgnoreCase(unsigned int codePoint) const override;
    P<IString> trimEnd(unsigned int codePoint) const override;
    P<IString> trimEndIgnoreCase(unsigned int codePoint) const override;
    P<IString> trimAnyOf(CharSet<wchar_t>& chars) const override;
    P<IString> trimAnyOf(CharSet<char>& chars) const override;
    P<IString> trimAnyOf(CharSet<unsigned int>& chars) const override;
    P<IString> trimAnyOfIgnoreCase(CharSet<wchar_t>& chars) const override;
    P<IString> trimAnyOfIgnoreCase(CharSet<char>& chars) const override;
    P<IString> trimAnyOfIgnoreCase(CharSet<unsigned int>& chars) const override;
    P<IString> trimStartAnyOf(CharSet<wchar_t>& chars) const override;
    P<IString> trimStartAnyOf(CharSet<char>& chars) const override;
    P<IString> trimStartAnyOf(CharSet<unsigned int>& chars) const override;
    P<IString> trimStartAnyOfIgnoreCase(CharSet<wchar_t>& chars) const override;
    P<IString> trimStartAnyOfIgnoreCase(CharSet<char>& chars) const override;
    P<IString> trimStartAnyOfIgnoreCase(CharSet<unsigned int>& chars) const override;
    P<IString> trimEndAnyOf(CharSet<wchar_t>& chars) const override;
    P<IString> trimEndAnyOf(CharSet<char>& chars) const override;
    P<IString> trimEndAnyOf(CharSet<unsigned int>& chars) const override;
    P<IString> trimEndAnyOfIgnoreCase(CharSet<wchar_t>& chars) const override;
    P<IString> trimEndAnyOfIgnoreCase(CharSet<char>& chars) const override;
    P<IString> trimEndAnyOfIgnoreCase(CharSet<unsigned int>& chars) const override;
    P<IString> replaceAll(const wchar_t* what, const wchar_t* with) const override;
    P<IString> replaceAll(const char* what, const char* with) const override;
    P<IString> replaceAll(IString* what, IString* with) const override;
    P<IString> replaceAll(unsigned int what, unsigned int with) const override;
    P<IString> replaceAllIgnoreCase(const wchar_t* what, const wchar_t* with) const override;
    P<IString> replaceAllIgnoreCase(const char* what, const char* with) const override;
    P<IString> replaceAllIgnoreCase(IString* what, IString* with) const override;
    P<IString> replaceAllIgnoreCase(unsigned int what, unsigned int with) const override;
    P<IString> replaceAllAnyOf(TextList<const wchar_t*>& what, const wchar_t* with) const override;
    P<IString> replaceAllAnyOf(TextList<const char*>& what, const char* with) const override;
    P<IString> replaceAllAnyOf(TextList<IString*>& what, IString* with) const override;
    P<IString> replaceAllAnyOf(CharSet<wchar_t>& what, IString* with) const override;
    P<IString> replaceAllAnyOf(CharSet<char>& what, IString* with) const override;
    P<IString> replaceAllAnyOf(CharSet<unsigned int>& what, IString* with) const override;
    P<IString> replaceAllAnyOf(CharSet<wchar_t>& what, unsigned int with) const override;
    P<IString> replaceAllAnyOf(CharSet<char>& what, unsigned int with) const override;
    P<IString> replaceAllAnyOf(CharSet<unsigned int>& what, unsigned int with) const override;
    P<IString> replaceAllAnyOfIgnoreCase(TextList<const wchar_t*>& what, const wchar_t* with) const override;
    P<IString> replaceAllAnyOfIgnoreCase(TextList<const char*>& what, const char* with) const override;
    P<IString> replaceAllAnyOfIgnoreCase(TextList<IString*>& what, IString* with) const override;
    P<IString> replaceAllAnyOfIgnoreCase(CharSet<wchar_t>& what, IString* with) const override;
    P<IString> replaceAllAnyOfIgnoreCase(CharSet<char>& what, IString* with) const override;
    P<IString> replaceAllAnyOfIgnoreCase(CharSet<unsigned int>& what, IString* with) const override;
    P<IString> replaceAllAnyOfIgnoreCase(CharSet<wchar_t>& what, unsigned int with) const override;
    P<IString> replaceAllAnyOfIgnoreCase(CharSet<char>& what, unsigned int with) const override;
    P<IString> replaceAllAnyOfIgnoreCase(CharSet<unsigned int>& what, unsigned int with) const override;
    P<IString> toLowerCase() const override;
    P<IString> toUpperCase() const override;
    bool isNull() const override;
    int getEncodingId() const override;
    bool hasEncoding(int encodingId) const override;
    P<ICharEncoding> getEncoding() const override;
    int getLength() const override;
    bool isEmpty() const override;
    bool isNullTerminated() const override;
    P<IString> toNullTerminated() const override;
    const void* getData() const override;
    int getByteLength() const override;

    // IComparable: by code point against another string; other objects order by run-time type.
    int compareTo(IBase* other) const override;

    // Plain field reads for the kernels, without a virtual call.
    const unsigned char* bytes() const { return m_bytes; }
    int byteLength() const { return m_byteLength; }
    int charCount() const { return m_charCount; }
    ICharEncoding* encoding() const { return m_encoding.get(); }
    Position endPosition() const { return Position(m_charCount, m_byteLength); }
    // A cursor over this string's own bytes, reading from start in the given direction.
    Cursor cursor(Position start = Position(), bool forward = true) const;

    // Kernels shared by the operation families. ignoreCase folds both sides through the lower-case
    // table; a text to look for comes as a cursor, which the kernel rewinds as it needs.

    // compare, equalsAt, startsWith, endsWith: -1, 0 or 1 for this string from at against other,
    // over count characters (-1: no limit); with prefix, other running out first counts as equal.
    int compareFrom(Position at, Cursor& other, int count, bool prefix, bool ignoreCase) const;

    Position findText(Cursor& needle, Position from, bool ignoreCase) const;
    // Whether findUnits can search from from: a UTF-16 text whose every unit is a character (no
    // surrogates), so that unit and character indexes are the same.
    bool isUnitSearchable(Position from) const;
    // findText of count units that are each a character, where isUnitSearchable holds.
    Position findUnits(const uint16_t* needle, int count, Position from) const;
    Position findChar(unsigned int codePoint, Position from, bool ignoreCase) const;
    Position findInSet(Cursor& set, Position from, int* which, bool ignoreCase) const;
    Position findLastText(Cursor& needle, Position upTo, bool ignoreCase) const;
    Position findLastChar(unsigned int codePoint, Position upTo, bool ignoreCase) const;
    Position findLastInSet(Cursor& set, Position upTo, int* which, bool ignoreCase) const;
    Position findAnyText(TextList<const wchar_t*>& texts, Position from, int* which, bool ignoreCase) const;
    Position findAnyText(TextList<const char*>& texts, Position from, int* which, bool ignoreCase) const;
    Position findAnyText(TextList<IString*>& texts, Position from, int* which, bool ignoreCase) const;
    Position findLastAnyText(TextList<const wchar_t*>& texts, Position upTo, int* which, bool ignoreCase) const;
    Position findLastAnyText(TextList<const char*>& texts, Position upTo, int* which, bool ignoreCase) const;
    Position findLastAnyText(TextList<IString*>& texts, Position upTo, int* which, bool ignoreCase) const;
    // The index in the set of the first character equal to codePoint, -1 when none; the caller
    // rewinds the set first.
    static int indexInSet(Cursor& set, unsigned int codePoint, bool ignoreCase);
    // The trimming kernels: the first or last character that is not codePoint / not in the set.
    Position findNotChar(unsigned int codePoint, bool ignoreCase) const;
    Position findLastNotChar(unsigned int codePoint, bool ignoreCase) const;
    Position findNotInSet(Cursor& set, bool ignoreCase) const;
    Position findLastNotInSet(Cursor& set, bool ignoreCase) const;

    // count characters from at (-1: to the end) replaced by text.
    P<IString> replaceRange(Position at, int count, Cursor& text) const;
    // Every match of matcher replaced by replacement; this very string when nothing matches.
    P<IString> replaceMatches(Matcher& matcher, Replacement& replacement, bool ignoreCase) const;

private:
    void initialize(const unsigned char* bytes, int byteLength, int charCount, bool nullTerminated,
                    ICharEncoding* encoding, int storageMode);

    const unsigned char* m_bytes;
    int m_byteLength;
    bool m_nullTerminated;
    bool m_ownsBytes;
    P<ICharEncoding> m_encoding;
    int m_charCount;
};

// Decodes a text sixteen code points at a time and steps through them forwards or backwards. Lives
// on the stack for one operation and holds no reference: the text's owner keeps bytes and encoding
// alive. Copying a cursor gives an independent cursor at the same place.
class CString::Cursor {
public:
    // Over a string, from start (null: {0,0}); end -1 means the string's length.
    explicit Cursor(IString* text, int end = -1, const Position* start = nullptr);
    // Over NUL-terminated Latin-1 (length -1: strlen) or UTF-16 text (length -1: wcslen, in units).
    // A UTF-16 cursor learns its character count only from a full forward pass (or getEnd).
    explicit Cursor(const char* latin1, int length = -1, const Position* start = nullptr);
    explicit Cursor(const wchar_t* utf16, int length = -1, const Position* start = nullptr);
    // Over a character set; a count of -1 is first replaced in the caller's set by the number of
    // characters before the first zero.
    explicit Cursor(CharSet<unsigned int>& set);
    explicit Cursor(CharSet<wchar_t>& set);
    explicit Cursor(CharSet<char>& set);
    // Over raw bytes: end is the character index just past the text (-1: unknown).
    Cursor(const unsigned char* data, int byteLength, ICharEncoding* encoding, Position start, int end, bool forward);

    // Moves to the next code point in the cursor's direction; false when the text is exhausted.
    bool next();
    // The code point read last by next.
    unsigned int get() const { return m_codePoints[m_current]; }
    // Makes the next read return the character at p (forward) or the one just before p (backward);
    // {-1,-1} is the end.
    void seek(Position p);
    // Back to where the cursor began.
    void rewind() { seek(m_start); }
    // The position of the character read last; {-1,-1} when none is buffered.
    Position getCurrentPosition() const;
    // The character index just past the text, counted once when not yet known.
    int getEnd();
    bool isEndKnown() const { return m_end != -1; }
    // How many characters the cursor yields from its start in its direction.
    int getTotal();
    Position getStart() const { return m_start; }
    bool isForward() const { return m_forward; }
    const unsigned char* getData() const { return m_data; }
    int getByteLength() const { return m_byteLength; }
    ICharEncoding* getEncoding() const { return m_encoding; }

    // From the start: the bytes and characters the text takes in target; false as soon as one code
    // point cannot be encoded there.
    bool measure(ICharEncoding* target, int& bytes, int& characters);
    // From the start: encodes every code point into buffer from offset; returns the offset behind.
    int encodeInto(ICharEncoding* target, unsigned char* buffer, int bufferLength, int offset);

private:
    static constexpr int RUN = 16;

    void initialize(const unsigned char* data, int byteLength, ICharEncoding* encoding, Position start, int end,
                    bool forward);
    bool refill();

    const unsigned char* m_data;
    int m_byteLength;
    ICharEncoding* m_encoding;
    Position m_start;
    int m_end;
    int m_remaining;
    bool m_forward;
    int m_current;
    int m_count;
    unsigned int m_codePoints[RUN];
    int m_offsets[RUN + 1];
    int m_baseIndex;
    int m_nextOffset;
};

inline CString::Cursor CString::cursor(Position start, bool forward) const {
    return Cursor(m_bytes, m_byteLength, m_encoding.get(), start, m_charCount, forward);
}

}  // namespace kavu
