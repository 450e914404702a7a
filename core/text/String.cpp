/*
 * Implements String as a handle that owns one counted reference to an IString. The constructors
 * here put a shared null or empty object in place of a missing one, so the other methods use
 * m_string without checking it. Text enters by being copied, referenced or adopted, and
 * conversions go through one template that reuses the object where it can. Editing methods leave
 * the handle alone and wrap what the held object returns; the compound operators then assign that
 * result back.
 */
#include "core/text/String.h"

#include "core/object/New.h"
#include "core/text/CCPString.h"
#include "core/text/CLatin1String.h"
#include "core/text/CUTF16String.h"
#include "core/text/CUTF32String.h"
#include "core/text/CUTF8String.h"
#include "core/text/CWCharString.h"
#include "core/text/SharedStrings.h"
#include "core/text/StringImpl.h"
#include "core/text/TextBuffer.h"

namespace kavu {

const Null null = Null();

namespace {

// The held object of a new String: a reference of its own to string, or to fallback when it is null.
IString* hold(IString* string, IString* (*fallback)()) {
    // The fallback comes from an accessor that adds no reference, so both cases need the addRef
    // below to balance the release in the destructor.
    if (!string)
        string = fallback();
    string->addRef();
    return string;
}

// Takes over the reference of a freshly made string.
template <class S>
String take(P<S>&& made) {
    return String(P<IString>(std::move(made)));
}

const unsigned char* bytesOf(const char* text) {
    return reinterpret_cast<const unsigned char*>(text);
}

}  // namespace

String::String() : m_string(hold(nullptr, &getSharedEmptyString)) {}

String::String(const Null&) : m_string(hold(nullptr, &getNullUTF8String)) {}

// REFERENCE mode does not copy the text, so it must stay valid and unchanged while this String or
// a copy of it is in use; copyOf is for text that may go away. A null pointer gives the UTF-8 null
// string here, while copyOf(const char*) gives the code page one.
String::String(const char* codePageText)
    : m_string(codePageText ? New<CCPString>(bytesOf(codePageText), -1, -1, CString::REFERENCE).detach()
                            : hold(nullptr, &getNullUTF8String)) {}

String::String(const wchar_t* text)
    : m_string(text ? New<CWCharString>(text, -1, -1, CString::REFERENCE).detach()
                    : hold(nullptr, &getNullUTF16String)) {}

// An rvalue P gives up its reference through detach(), so the count stays as it is. The two
// overloads below only borrow their argument and therefore go through hold(), which adds a
// reference.
String::String(P<IString>&& string) : m_string(string.isNull() ? hold(nullptr, &getNullUTF8String) : string.detach()) {}

String::String(const P<IString>& string) : m_string(hold(string.get(), &getNullUTF8String)) {}

String::String(IString* string) : m_string(hold(string, &getNullUTF8String)) {}

String::String(const String& other) : m_string(other.m_string) {
    m_string->addRef();
}

String::~String() {
    m_string->release();
}

String& String::operator=(const String& other) {
    IString* old = m_string;
    // The new reference is taken before the old one is dropped. In a self-assignment with a count
    // of 1 the count goes 1, 2, 1; releasing first would bring it to 0 and destroy the object
    // still being assigned.
    other.m_string->addRef();
    m_string = other.m_string;
    old->release();
    return *this;
}

String String::copyOf(const char* codePageText) {
    if (!codePageText)
        return String(getNullCodePageString());
    return take(New<CCPString>(bytesOf(codePageText), -1, -1, CString::COPY));
}

String String::copyOf(const wchar_t* text) {
    if (!text)
        return String(getNullUTF16String());
    return take(New<CWCharString>(text, -1, -1, CString::COPY));
}

String String::copyOf(const unsigned int* codePoints) {
    if (!codePoints)
        return String(getNullUTF32String());
    return take(New<CUTF32String>(codePoints, -1, CString::COPY));
}

String String::fromUTF16(const wchar_t* text, int length) {
    if (!text)
        return String(getNullUTF16String());
    // length counts 16-bit units here but bytes in fromUTF16Bytes, hence the scaling: 5 units
    // become 10 bytes. A length of -1 means that the text runs to its terminator, which decodeUTF8
    // relies on.
    return take(New<CWCharString>(text, stringImpl::unitBytes(length, 2), -1, CString::COPY));
}

String String::fromCodePage(const char* bytes, int length) {
    // A null pointer stays null through the cast, so the check in fromCodePageBytes covers this
    // overload too.
    return fromCodePageBytes(bytesOf(bytes), length);
}

String String::fromCodePageBytes(const unsigned char* bytes, int length) {
    if (!bytes)
        return String(getNullCodePageString());
    return take(New<CCPString>(bytes, length, -1, CString::COPY));
}

String String::fromUTF8(const char* bytes, int length) {
    if (!bytes)
        return String(getNullUTF8String());
    return take(New<CUTF8String>(bytesOf(bytes), length, -1, CString::COPY));
}

String String::fromUTF16Bytes(const unsigned char* bytes, int length) {
    if (!bytes)
        return String(getNullUTF16BytesString());
    return take(New<CUTF16String>(bytes, length, -1, CString::COPY));
}

String String::fromUTF32(const unsigned int* codePoints, int count) {
    if (!codePoints)
        return String(getNullUTF32String());
    // count is in code points and is passed on unscaled, unlike the unit count in fromUTF16.
    return take(New<CUTF32String>(codePoints, count, CString::COPY));
}

String String::fromLatin1(const char* bytes, int length) {
    if (!bytes)
        return String(getNullLatin1String());
    return take(New<CLatin1String>(bytes, length, CString::COPY));
}

String String::decodeUTF8(const char* bytes, int length) {
    // Through a terminated UTF-16 form, so the result is a fresh copy that ends at the first NUL.
    return fromUTF16(toUTF16(fromUTF8(bytes, length)).wideChars(), -1);
}

String String::decodeUTF16Bytes(const unsigned char* bytes, int length) {
    // The temporary String from toUTF16 lives until the whole return expression is done, so the
    // pointer from wideChars() is still valid while fromUTF16 copies from it. Keeping that pointer
    // in a variable without its String would leave it dangling. Eight bytes holding a, b, NUL and
    // c give a result of two characters.
    return fromUTF16(toUTF16(fromUTF16Bytes(bytes, length)).wideChars(), -1);
}

// The caller's buffer must outlive the result and its copies, since nothing is copied; fromUTF16
// is the copying counterpart.
String String::wrapUTF16(const wchar_t* text, int length) {
    return take(New<CWCharString>(text, stringImpl::unitBytes(length, 2), -1, CString::REFERENCE));
}

String String::adoptUTF16(wchar_t* text) {
    if (!text)
        return String(getNullUTF16String());
    // The buffer holds text while the string object is being made, so an exception from New does
    // not leak it. Only once the result owns the text may release() be called, and leaving that
    // call out would have the text freed twice.
    TextBuffer<wchar_t> buffer(text);
    String result = take(New<CWCharString>(text, -1, -1, CString::ADOPT));
    buffer.release();
    return result;
}

String String::adoptCodePage(char* text) {
    if (!text)
        return String(getNullCodePageString());
    TextBuffer<char> buffer(text);
    String result = take(New<CCPString>(bytesOf(text), -1, -1, CString::ADOPT));
    buffer.release();
    return result;
}

namespace {

// Brings source into the encoding of class S: the same object when it is already there and
// terminated, a terminated copy when it is there without a terminator, null to the target's null.
template <class S>
String convert(const String& source, int encodingId, IString* (*nullString)()) {
    // The encoding is tested first, so returning source merely adds a reference to the same
    // object. This makes repeated conversion cheap, and callers such as decodeUTF8 can count on a
    // terminator whichever branch is taken.
    if (source->hasEncoding(encodingId))
        return source->isNullTerminated() ? source : String(source->toNullTerminated());
    // A null source in another encoding is caught before the conversion below, so it stays null:
    // toUTF8 on the Latin-1 null string gives the UTF-8 null string.
    if (source->isNull())
        return String(nullString());
    return take(New<S>(source.get()));
}

}  // namespace

String String::toUTF16(const String& source) {
    return convert<CWCharString>(source, ICharEncoding::ID_UTF16, &getNullUTF16String);
}

String String::toCodePage(const String& source) {
    return convert<CCPString>(source, ICharEncoding::ID_CODEPAGE, &getNullCodePageString);
}

String String::toUTF8(const String& source) {
    return convert<CUTF8String>(source, ICharEncoding::ID_UTF8, &getNullUTF8String);
}

String String::toLatin1(const String& source) {
    return convert<CLatin1String>(source, ICharEncoding::ID_LATIN1, &getNullLatin1String);
}

String String::append(const String& other) const {
    return String(m_string->append(other.m_string));
}

// The bytes are taken as Latin-1, whereas String(const char*) takes them as code page text. Beyond
// ASCII, the same literal can therefore mean different characters in the two places.
String String::append(const char* latin1) const {
    return String(m_string->append(latin1));
}

String String::append(const wchar_t* text) const {
    return String(m_string->append(text));
}

String String::prepend(const char* latin1) const {
    return String(m_string->prepend(latin1));
}

String String::prepend(const wchar_t* text) const {
    return String(m_string->prepend(text));
}

String& String::operator+=(const String& other) {
    // append finishes before the assignment starts, so s += s is fine, and if append throws, this
    // String keeps its old value. Other Strings sharing the old object are not redirected: after b
    // = a, the call a += x leaves b holding what it held.
    return *this = append(other);
}

String& String::operator+=(const char* latin1) {
    return *this = append(latin1);
}

String& String::operator+=(const wchar_t* text) {
    return *this = append(text);
}

String String::replace(const String& what, const String& with) const {
    return String(m_string->replaceAll(what.m_string, with.m_string));
}

String String::replace(const char* what, const char* with) const {
    return String(m_string->replaceAll(what, with));
}

String String::replace(const wchar_t* what, const wchar_t* with) const {
    return String(m_string->replaceAll(what, with));
}

String String::substring(int from, int to) const {
    return String(m_string->substring(from, to));
}

String String::substring(IString::Position from, IString::Position to) const {
    return String(m_string->substring(from, to));
}

String String::trim(unsigned int codePoint) const {
    return String(m_string->trim(codePoint));
}

String String::trimAnyOf(const unsigned int* set) const {
    // The set is made of whole code points, like the argument of trim. chars exists only for this
    // call.
    IString::CharSet<unsigned int> chars(set);
    return String(m_string->trimAnyOf(chars));
}

String String::toLowerCase() const {
    return String(m_string->toLowerCase());
}

String String::toNullTerminated() const {
    return String(m_string->toNullTerminated());
}

bool String::operator!=(const String& other) const {
    // The comparison goes through the held objects instead of their addresses, so Strings made
    // separately from the same text are not reported as different. It starts at position 0, with
    // -1 for no length limit.
    return !m_string->equalsAt(other.m_string, 0, -1);
}

String operator+(const char* latin1, const String& string) {
    // With the plain text on the left, the String on the right does the work by prepending: "ab" +
    // s gives ab followed by s, and s itself is unchanged.
    return string.prepend(latin1);
}

String operator+(const wchar_t* text, const String& string) {
    return string.prepend(text);
}

}  // namespace kavu
