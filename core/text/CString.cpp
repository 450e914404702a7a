/*
 * Stores encoded text and walks it by character. The constructors end in initialize, which settles
 * who owns the bytes and sets the lengths and encoding that the read methods rely on. A position
 * pairs a character index with a byte offset, and an offset of -1 marks a place whose byte is
 * unknown. Decoding is left to the encoding object, while a slice keeps its parent referenced
 * because it reads bytes it does not own.
 */
#include "core/text/CString.h"

#include <cstring>

#include "core/errors/CMethodNotImplementedError.h"
#include "core/text/CStringSlice.h"
#include "core/text/String.h"
#include "core/text/StringImpl.h"
#include "core/text/TextBuffer.h"
#include "core/text/UTF16Codec.h"

namespace kavu {

using namespace stringImpl;

CString::CString(const unsigned char* bytes, int byteLength, int charCount, bool nullTerminated,
                 ICharEncoding* encoding, int storageMode) {
    initialize(bytes, byteLength, charCount, nullTerminated, encoding, storageMode);
}

CString::CString(const CString& other) : CObject() {
    initialize(other.m_bytes, other.m_byteLength, other.m_charCount, other.m_nullTerminated, other.m_encoding.get(),
               COPY);
}

// Both passes must see the same characters, since the first sizes the buffer that the second
// fills. Two Latin-1 characters going to UTF-16 give a total of 4 and a kept count of 2, with a
// 2-byte NUL behind them.
CString::CString(IString* source, ICharEncoding* target) {
    // Every text for a wide Windows call is converted here: the source is decoded in runs, and a
    // UTF-16 target is measured and written inline, without a call per character. Measured first,
    // so the buffer is allocated once at its exact size.
    P<ICharEncoding> from = source->getEncoding();
    const unsigned char* data = static_cast<const unsigned char*>(source->getData());
    const int length = source->getByteLength();
    const int characters = source->getLength();
    const bool toUTF16 = target->getId() == ICharEncoding::ID_UTF16;
    const int kRun = 256;
    unsigned codePoints[kRun];
    // Calls each(codePoints, count) for the runs of the source's characters in order.
    auto forEachRun = [&](auto each) {
        int offset = 0;
        int left = characters;
        while (left > 0 && offset >= 0) {
            int count = 0;
            offset = from->decodeRun(codePoints, left < kRun ? left : kRun, &count, data, length, offset, nullptr);
            // An empty run leaves the remaining count unchanged, so without this exit the loop
            // might not end.
            if (count == 0)
                break;
            left -= count;
            each(count);
        }
    };
    int64_t total = 0;
    int kept = 0;
    forEachRun([&](int count) {
        for (int i = 0; i < count; ++i) {
            const int size = toUTF16 ? utf16EncodedSize(codePoints[i]) : target->getEncodedSize(codePoints[i]);
            // A character of size 0 has no form in the target and counts neither as bytes nor as a
            // character.
            if (size > 0) {
                total += size;
                ++kept;
            }
        }
    });
    // A Latin-1 text of a billion characters takes two billion bytes in UTF-16: sized in 64 bits.
    const int terminator = target->getEncodedSize(0);
    TextBuffer<unsigned char> buffer(allocateResult(total, terminator));
    const int textBytes = static_cast<int>(total);
    int offset = 0;
    forEachRun([&](int count) {
        for (int i = 0; i < count; ++i) {
            if (!toUTF16) {
                // Characters measured as 0 come here too, so encode must return the offset
                // unchanged for them, or the text would outgrow its measured size.
                offset = target->encode(codePoints[i], buffer.get(), textBytes, offset);
                continue;
            }
            const int size = utf16EncodedSize(codePoints[i]);
            if (size > 0) {
                utf16Write(codePoints[i], buffer.get() + offset);
                offset += size;
            }
        }
    });
    // The NUL goes behind textBytes and is not part of the byte length.
    target->encode(0, buffer.get() + textBytes, terminator, 0);
    initialize(buffer.release(), textBytes, kept, true, target, ADOPT);
}

// A length of 5 means 5 bytes and 5 characters; -1 is passed on for both, so initialize finds the
// end and counts.
CString::CString(const char* latin1, int length, int storageMode) {
    initialize(reinterpret_cast<const unsigned char*>(latin1), length, length, length == -1, latin1Encoding(),
               storageMode);
}

CString::~CString() {
    if (m_ownsBytes)
        freeText(m_bytes);
}

// The byte length is resolved first because the copy and the character count both need it. ADOPT
// and REFERENCE keep the given pointer and the caller's NUL flag; a copy is always owned and
// terminated.
void CString::initialize(const unsigned char* bytes, int byteLength, int charCount, bool nullTerminated,
                         ICharEncoding* encoding, int storageMode) {
    if (byteLength == -1)
        byteLength = encoding->getTerminatedLength(bytes);
    if (storageMode == ADOPT || storageMode == REFERENCE) {
        m_bytes = bytes;
        m_ownsBytes = storageMode == ADOPT;
        m_nullTerminated = nullTerminated;
    } else {
        const int terminator = encoding->getEncodedSize(0);
        unsigned char* copy = allocateResult(byteLength, terminator).release();
        // With no bytes to copy, the pointer is not touched and may be null.
        if (byteLength > 0)
            std::memcpy(copy, bytes, byteLength);
        encoding->encode(0, copy + byteLength, terminator, 0);
        m_bytes = copy;
        m_ownsBytes = true;
        m_nullTerminated = true;
    }
    m_byteLength = byteLength;
    m_encoding = encoding;
    m_charCount = charCount == -1 ? encoding->countChars(m_bytes, m_byteLength, 0) : charCount;
}

IString::Position CString::getPosition(int charIndex) const {
    if (charIndex == -1)
        return Position::none();
    if (charIndex < 0)
        return Position(charIndex, -1);
    return Position(charIndex, m_encoding->getCharOffset(m_bytes, m_byteLength, charIndex));
}

// Forward steps decode only from pos: in UTF-16 without surrogates, {3,6} advanced by 2 becomes
// {5,10}. Backward steps recompute from the start of the text, so from index 2 a step of -3 gives
// index -1, which is none, and -4 gives {-2,-1}.
IString::Position CString::advance(Position pos, int n) const {
    if (n == 0)
        return pos;
    if (n < 0)
        return getPosition(pos.charIndex + n);
    if (pos.byteOffset < 0 || pos.byteOffset > m_byteLength)
        return Position(pos.charIndex + n, -1);
    const int step = m_encoding->getCharOffset(m_bytes + pos.byteOffset, m_byteLength - pos.byteOffset, n);
    // Past the end the byte offset is unknown, as for getPosition beyond the last character.
    return Position(pos.charIndex + n, step < 0 ? -1 : pos.byteOffset + step);
}

bool CString::canIterateBackward() const {
    return m_encoding->canDecodeBackward();
}

// A returned 0 may be a real NUL character or the end; only the former moves pos, so callers tell
// them apart by the position.
unsigned int CString::nextChar(Position& pos) const {
    if (pos.charIndex >= m_charCount || pos.charIndex < 0 || pos.byteOffset < 0)
        return 0;
    unsigned int codePoint = 0;
    const int behind = m_encoding->decodeNext(&codePoint, m_bytes, m_byteLength, pos.byteOffset);
    if (behind < 0)
        return 0;
    pos = Position(pos.charIndex + 1, behind);
    return codePoint;
}

// At the start this returns 0 before asking whether the encoding can go backwards, so it throws
// only when there is something to step over.
unsigned int CString::previousChar(Position& pos) const {
    if (pos.charIndex <= 0)
        return 0;
    if (!m_encoding->canDecodeBackward())
        throw CMethodNotImplementedError(String(""), nullptr, nullptr);
    unsigned int codePoint = 0;
    const int start =
        pos.byteOffset < 0 ? -1 : m_encoding->decodePrevious(&codePoint, m_bytes, m_byteLength, pos.byteOffset);
    // A pos with an unknown byte offset also ends here and is reset.
    if (start < 0) {
        // Only invalid bytes lie before pos.
        pos = Position();
        return 0;
    }
    pos = Position(pos.charIndex - 1, start);
    return codePoint;
}

unsigned int CString::charAt(int charIndex) const {
    return charAt(getPosition(charIndex));
}

unsigned int CString::charAt(Position pos) const {
    // Unchecked by contract, but never reads outside the text.
    if (pos.byteOffset < 0 || pos.byteOffset >= m_byteLength)
        return 0;
    unsigned int codePoint = 0;
    return m_encoding->decodeNext(&codePoint, m_bytes, m_byteLength, pos.byteOffset) < 0 ? 0 : codePoint;
}

unsigned int CString::safeCharAt(int charIndex) const {
    return safeCharAt(getPosition(charIndex));
}

// Checks the character index, which charAt ignores in favour of the byte offset.
unsigned int CString::safeCharAt(Position pos) const {
    if (pos.charIndex < 0 || pos.charIndex >= m_charCount)
        return 0;
    return charAt(pos);
}

bool CString::isNull() const {
    return false;
}

int CString::getEncodingId() const {
    return m_encoding->getId();
}

bool CString::hasEncoding(int encodingId) const {
    return m_encoding->getId() == encodingId;
}

P<ICharEncoding> CString::getEncoding() const {
    return m_encoding;
}

int CString::getLength() const {
    return m_charCount;
}

bool CString::isEmpty() const {
    return m_charCount == 0;
}

bool CString::isNullTerminated() const {
    return m_nullTerminated;
}

P<IString> CString::toNullTerminated() const {
    // An already terminated string returns itself; otherwise, as for a slice, the copy constructor
    // appends the NUL.
    if (m_nullTerminated)
        return self(this);
    return New<CString>(*this);
}

const void* CString::getData() const {
    return m_bytes;
}

int CString::getByteLength() const {
    return m_byteLength;
}

// The parent must not be null, and its bytes must stay unchanged while the slice lives.
CStringSlice::CStringSlice(const unsigned char* bytes, int byteLength, int charCount, ICharEncoding* encoding,
                           IBase* parent)
    : CString(bytes, byteLength, charCount, false, encoding, REFERENCE), m_parent(parent) {
    m_parent->addRef();
}

CStringSlice::~CStringSlice() {
    // This may destroy the parent and its bytes before the base destructor runs, which is harmless
    // because a REFERENCE string does not free them.
    m_parent->release();
}

}  // namespace kavu
