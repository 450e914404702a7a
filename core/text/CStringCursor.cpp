/*
 * Walks a text in a given encoding one code point at a time, forward or backward, without decoding
 * it as a whole. The constructors reduce strings, raw arrays and character sets to bytes, a byte
 * length and an encoding; initialize() stores these and calls seek(). From there next() steps
 * through a small buffer and refill() decodes the following run when it is used up, so next() has
 * to return true before a character is read. measure() and encodeInto() both return to the start
 * position and run that same loop. Bytes and encoding are borrowed and must outlive the cursor.
 */
#include <cstring>
#include <cwchar>

#include "core/text/CString.h"
#include "core/text/StringImpl.h"

namespace kavu {

using namespace stringImpl;

namespace {

// A count of -1 asks for a scan up to the zero terminator. The result is written back into the
// caller's set, so a later cursor over the same set skips the scan. A set that contains the
// character 0 needs an explicit count.
template <class T>
int resolveSetCount(IString::CharSet<T>& set) {
    if (set.count == -1) {
        int n = 0;
        while (set.chars[n] != 0)
            ++n;
        set.count = n;
    }
    return set.count;
}

}  // namespace

CString::Cursor::Cursor(IString* text, int end, const Position* start) {
    // The string keeps its encoding alive; the cursor holds no reference.
    P<ICharEncoding> encoding = text->getEncoding();
    initialize(static_cast<const unsigned char*>(text->getData()), text->getByteLength(), encoding.get(),
               start ? *start : Position(), end == -1 ? text->getLength() : end, true);
}

CString::Cursor::Cursor(const char* latin1, int length, const Position* start) {
    if (length == -1)
        length = static_cast<int>(std::strlen(latin1));
    // One Latin-1 byte is one character, so length serves both as the byte length and as the end.
    initialize(reinterpret_cast<const unsigned char*>(latin1), length, latin1Encoding(), start ? *start : Position(),
               length, true);
}

CString::Cursor::Cursor(const wchar_t* utf16, int length, const Position* start) {
    if (length == -1)
        length = static_cast<int>(std::wcslen(utf16));
    // Surrogate pairs make the character count differ from the unit count: unknown until read.
    initialize(reinterpret_cast<const unsigned char*>(utf16), unitBytes(length, 2), utf16Encoding(),
               start ? *start : Position(), -1, true);
}

CString::Cursor::Cursor(CharSet<unsigned int>& set) {
    const int count = resolveSetCount(set);
    initialize(reinterpret_cast<const unsigned char*>(set.chars), unitBytes(count, 4), utf32Encoding(), Position(),
               count, true);
}

CString::Cursor::Cursor(CharSet<wchar_t>& set) {
    const int count = resolveSetCount(set);
    initialize(reinterpret_cast<const unsigned char*>(set.chars), unitBytes(count, 2), utf16Encoding(), Position(), -1,
               true);
}

CString::Cursor::Cursor(CharSet<char>& set) {
    const int count = resolveSetCount(set);
    initialize(reinterpret_cast<const unsigned char*>(set.chars), count, latin1Encoding(), Position(), count, true);
}

CString::Cursor::Cursor(const unsigned char* data, int byteLength, ICharEncoding* encoding, Position start, int end,
                        bool forward) {
    initialize(data, byteLength, encoding, start, end, forward);
}

void CString::Cursor::initialize(const unsigned char* data, int byteLength, ICharEncoding* encoding, Position start,
                                 int end, bool forward) {
    // These fields must be set before seek() runs, because it reads them. With m_count at 0 it
    // cannot take its shortcut through a buffer that holds nothing yet.
    m_data = data;
    m_byteLength = byteLength;
    m_encoding = encoding;
    m_start = start;
    m_end = end;
    m_remaining = -1;
    m_forward = forward;
    m_current = -1;
    m_count = 0;
    m_offsets[0] = 0;
    m_baseIndex = 0;
    m_nextOffset = 0;
    seek(start);
}

bool CString::Cursor::refill() {
    m_current = 0;
    m_count = 0;
    int k = m_remaining;
    if (k == -1 || k > RUN - 1)
        k = RUN;
    // A position past the end has no byte offset: nothing can be read from there.
    if (k <= 0 || m_nextOffset < 0)
        return false;
    if (m_forward) {
        m_nextOffset = m_encoding->decodeRun(m_codePoints, k, &m_count, m_data, m_byteLength, m_nextOffset, m_offsets);
        m_baseIndex += m_count;
    } else {
        m_nextOffset =
            m_encoding->decodeRunBackward(m_codePoints, k, &m_count, m_data, m_byteLength, m_nextOffset, m_offsets);
        m_baseIndex -= m_count;
    }
    // -1 stands for an unknown number of characters and must not be counted down.
    if (m_remaining != -1)
        m_remaining -= m_count;
    // Closes the table with the offset where the run stopped, so m_offsets needs one slot more
    // than the run has characters.
    m_offsets[m_count] = m_nextOffset;
    return m_count > 0;
}

bool CString::Cursor::next() {
    ++m_current;
    if (m_current < m_count)
        return true;
    if (refill())
        return true;
    // One full forward pass tells the length of a text whose length was not known.
    if (m_forward && m_end == -1)
        m_end = m_baseIndex;
    return false;
}

void CString::Cursor::seek(Position p) {
    if (p.charIndex == -1)
        p = Position(getEnd(), m_byteLength);
    // Rewinding within the buffer decodes nothing: a short needle is decoded once per search.
    if (m_forward && m_count > 0 && m_baseIndex - m_count <= p.charIndex && p.charIndex < m_baseIndex) {
        // One before the wanted slot, because next() increments first. With characters 0 to 4
        // buffered (m_baseIndex 5, m_count 5), a seek to 3 sets 2 and next() lands on 3.
        m_current = p.charIndex - (m_baseIndex - m_count) - 1;
        return;
    }
    m_baseIndex = p.charIndex;
    m_nextOffset = p.byteOffset;
    m_offsets[0] = p.byteOffset;
    m_count = 0;
    m_current = -1;
    if (m_forward)
        m_remaining = m_end == -1 ? -1 : m_end - p.charIndex;
    else
        m_remaining = p.charIndex;
}

IString::Position CString::Cursor::getCurrentPosition() const {
    if (m_current < 0 || m_current >= m_count)
        return Position::none();
    if (m_forward)
        return Position(m_baseIndex - m_count + m_current, m_offsets[m_current]);
    // Going backward, slot 0 holds the highest index. A run of 4 read from index 10 leaves
    // m_baseIndex at 6, so slot 0 is character 9 and slot 3 is character 6.
    return Position(m_baseIndex + m_count - m_current - 1, m_offsets[m_current]);
}

int CString::Cursor::getEnd() {
    // Counted once and then kept in m_end. Counting begins at the start position, so its index is
    // added: 7 characters from index 3 give 10.
    if (m_end == -1) {
        if (m_start.charIndex == -1)
            m_end = m_encoding->countChars(m_data, m_byteLength, 0);
        else if (m_start.byteOffset < 0)
            m_end = m_start.charIndex;
        else
            m_end = m_encoding->countChars(m_data, m_byteLength, m_start.byteOffset) + m_start.charIndex;
    }
    return m_end;
}

int CString::Cursor::getTotal() {
    if (m_forward)
        return m_start.charIndex == -1 ? 0 : getEnd() - m_start.charIndex;
    // Backward, the characters to read are those before the start position, so its index is the
    // total.
    return m_start.charIndex == -1 ? getEnd() : m_start.charIndex;
}

bool CString::Cursor::measure(ICharEncoding* target, int& bytes, int& characters) {
    seek(m_start);
    bytes = 0;
    characters = 0;
    while (next()) {
        // Size 0 means target cannot hold the character. Both outputs are then partial and must
        // not be used.
        const int size = target->getEncodedSize(get());
        if (size == 0)
            return false;
        bytes += size;
        ++characters;
    }
    return true;
}

int CString::Cursor::encodeInto(ICharEncoding* target, unsigned char* buffer, int bufferLength, int offset) {
    seek(m_start);
    while (next())
        offset = target->encode(get(), buffer, bufferLength, offset);
    return offset;
}

}  // namespace kavu
