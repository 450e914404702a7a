// kavu::String: the value type in which every framework interface passes text. A thin handle that
// holds exactly one reference to an immutable IString and is never null: the null string is a real,
// empty string object whose isNull answers true. Copying shares the object; every edit returns a new
// string.
#pragma once

#include <type_traits>
#include <utility>

#include "core/object/P.h"
#include "core/text/IString.h"

namespace kavu {

// The marker for the null string: passing kavu::null where a String is expected gives the shared
// null UTF-8 string.
struct Null {};
extern const Null null;

class String {
public:
    // The shared empty UTF-8 string (not null).
    String();
    // The shared null UTF-8 string.
    String(const Null&);
    // References the NUL-terminated text without copying it, read in the ANSI code page (a
    // CCPString), so the text must outlive every copy of the String: meant for literals, type names
    // and the arguments of one call. Null gives the null UTF-8 string.
    String(const char* codePageText);
    // The same for UTF-16 text (a CWCharString); null gives the null UTF-16 string.
    String(const wchar_t* text);
    // Takes over the reference; a null source gives the null UTF-8 string. Every operation that
    // returns a new string wraps its result this way.
    String(P<IString>&& string);
    template <class S, class = std::enable_if_t<std::is_convertible<S*, IString*>::value>>
    String(P<S>&& string) : String(P<IString>(std::move(string))) {}
    // Shares the object; null gives the null UTF-8 string.
    String(const P<IString>& string);
    String(IString* string);
    String(const String& other);
    ~String();

    // The new object gains its reference before the old one loses its own, so self-assignment is
    // harmless.
    String& operator=(const String& other);

    // Owned copies: of code-page text (null: the null code-page string), of UTF-16 text (null: the
    // null UTF-16 string), of a zero-terminated array of code points (null: the null UTF-32 string).
    static String copyOf(const char* codePageText);
    static String copyOf(const wchar_t* text);
    static String copyOf(const unsigned int* codePoints);

    // Factories from buffers; a length of -1 means NUL-terminated, and a null pointer gives the null
    // string of the class made. Each result owns a copy.
    static String fromUTF16(const wchar_t* text, int length = -1);
    static String fromCodePage(const char* bytes, int length = -1);
    static String fromCodePageBytes(const unsigned char* bytes, int length = -1);
    static String fromUTF8(const char* bytes, int length = -1);
    static String fromUTF16Bytes(const unsigned char* bytes, int length = -1);
    static String fromUTF32(const unsigned int* codePoints, int count = -1);
    static String fromLatin1(const char* bytes, int length = -1);
    // An independent UTF-16 copy of UTF-8 (or UTF-16) bytes, up to the first NUL character; invalid
    // bytes are skipped. Never null: a null pointer gives an empty string.
    static String decodeUTF8(const char* bytes, int length);
    static String decodeUTF16Bytes(const unsigned char* bytes, int length);
    // References length characters of the caller's text, not marked NUL-terminated.
    static String wrapUTF16(const wchar_t* text, int length);
    // Takes over a NUL-terminated buffer from allocateText (core/text/TextBuffer.h); the string
    // frees it, and so does a failure to make the string.
    static String adoptUTF16(wchar_t* text);
    static String adoptCodePage(char* text);

    // The text in one encoding, always NUL-terminated: source itself when it already is, else a
    // terminated copy or a conversion that leaves out what the target cannot hold (Latin-1 writes
    // "?" instead). A null source gives the target's null string. Convert to UTF-16 before every
    // wide Windows call and to the code page before the runtime's narrow functions.
    static String toUTF16(const String& source);
    static String toCodePage(const String& source);
    static String toUTF8(const String& source);
    static String toLatin1(const String& source);
    String toUTF16() const { return toUTF16(*this); }
    String toCodePage() const { return toCodePage(*this); }
    String toUTF8() const { return toUTF8(*this); }
    String toLatin1() const { return toLatin1(*this); }

    // The held bytes as characters: for the results of toUTF16 and of toCodePage, which are
    // NUL-terminated in those encodings, so they can go straight to a Windows or runtime call.
    const wchar_t* wideChars() const { return static_cast<const wchar_t*>(m_string->getData()); }
    const char* narrowChars() const { return static_cast<const char*>(m_string->getData()); }

    // Access to the held string, never null.
    IString* get() const { return m_string; }
    IString* operator->() const { return m_string; }
    IString& operator*() const { return *m_string; }
    operator IString*() const { return m_string; }

    // Concatenation; a const char* operand is Latin-1 text here. The result is in the encoding of
    // the string called on, or in UTF-8 when that encoding cannot hold the added characters.
    String append(const String& other) const;
    String append(const char* latin1) const;
    String append(const wchar_t* text) const;
    String operator+(const String& other) const { return append(other); }
    String operator+(const char* latin1) const { return append(latin1); }
    String operator+(const wchar_t* text) const { return append(text); }
    String prepend(const char* latin1) const;
    String prepend(const wchar_t* text) const;
    String& operator+=(const String& other);
    String& operator+=(const char* latin1);
    String& operator+=(const wchar_t* text);

    // Every occurrence of what replaced by with, case-sensitively, left to right, without rescanning
    // the inserted text; the very same string when what does not occur. Messages fill their
    // placeholders ("%FILE%", "%URI%", ...) with one call each.
    String replace(const String& what, const String& with) const;
    String replace(const char* what, const char* with) const;
    String replace(const wchar_t* what, const wchar_t* with) const;

    // The characters from from up to to (exclusive); -1 or {-1,-1} as to means the end.
    String substring(int from, int to = -1) const;
    String substring(IString::Position from, IString::Position to) const;
    String trim(unsigned int codePoint) const;
    // Without the characters of set (a NUL-terminated UTF-32 text) at either end.
    String trimAnyOf(const unsigned int* set) const;
    String toLowerCase() const;
    String toNullTerminated() const;

    // Code point by code point over the whole length, whatever the encodings.
    bool operator!=(const String& other) const;
    bool operator==(const String& other) const { return !(*this != other); }

private:
    IString* m_string;
};

String operator+(const char* latin1, const String& string);
String operator+(const wchar_t* text, const String& string);

}  // namespace kavu
