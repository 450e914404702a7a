/*
 * Gives a stream and an in-memory text the same one-unit lookahead: a unit moves into m_next when
 * something looks at it, and consuming it just clears m_hasNext. A parse starts with beginInput or
 * beginText, which also wipe what the previous input left; after that a non-null m_units means
 * text and a null one means the stream. Single steps run through fill, while bulk reads run
 * through takeUnits, which must hand out a unit already looked at before it touches the input.
 */
#include "data/json/CParserBase.h"

#include <cwchar>
#include <cwctype>

#include "core/errors/CEndOfStreamError.h"
#include "core/errors/CParseError.h"
#include "core/object/New.h"
#include "data/text/CStringFormat.h"

namespace kavu {

void CParserBase::beginInput(P<IInStream> source) {
    m_input = New<CPeekableInStream>(source);
    m_text = String();
    m_units = nullptr;
    m_unitsEnd = nullptr;
    m_hasNext = false;
    m_ended = false;
}

void CParserBase::beginText(const String& utf16Text) {
    m_input = nullptr;
    m_text = utf16Text;
    m_units = m_text.wideChars();
    m_unitsEnd = m_units + std::wcslen(m_units);
    m_hasNext = false;
    m_ended = false;
}

bool CParserBase::fillFromStream() {
    if (m_ended || !m_input)
        return false;
    uint8_t bytes[2];
    // A last odd byte is half a unit: the text ends before it.
    if (m_input->read(bytes, 2) < 2) {
        m_ended = true;
        return false;
    }
    // Built from bytes so that the machine's own byte order plays no part: 0x41 then 0x00 gives
    // 0x0041, the letter A.
    m_next = static_cast<wchar_t>(bytes[0] | (bytes[1] << 8));
    m_hasNext = true;
    return true;
}

void CParserBase::throwEndOfStream() {
    throw CParseError(String("unexpected end of stream"));
}

void CParserBase::expect(wchar_t c) {
    if (!fill())
        throw CParseError(String("unexspected end of stream"));
    // Consumed before the comparison, so a mismatch uses the unit up too; m_next still holds it
    // for the message.
    m_hasNext = false;
    if (m_next != c) {
        const wchar_t expectedText[2] = {c, 0};
        const wchar_t foundText[2] = {m_next, 0};
        CStringFormat format(String("exspected char not found: exspected: %s  found: %s"));
        format.doString(String::fromUTF16(expectedText, 1));
        format.doString(String::fromUTF16(foundText, 1));
        throw CParseError(format.getResult());
    }
}

void CParserBase::expectIgnoreCase(wchar_t c) {
    const wchar_t upper = static_cast<wchar_t>(std::towupper(c));
    const wchar_t lower = static_cast<wchar_t>(std::towlower(c));
    // Only looks, leaving the unit for expect to consume. For c = 'e', both E and e pass, and
    // anything else reaches the last branch, whose error names c as given.
    const wchar_t next = peek();
    if (next == upper)
        expect(upper);
    else if (next == lower)
        expect(lower);
    else
        expect(c);
}

void CParserBase::skipWhitespace() {
    for (;;) {
        if (!fill())
            throw CParseError(String("end of stream found while advancing ignored chars"));
        if (m_next != L'\t' && m_next != L'\n' && m_next != L'\r' && m_next != L' ')
            return;
        m_hasNext = false;
    }
}

int CParserBase::takeUnits(wchar_t* units, int count, bool fully) {
    int done = 0;
    if (m_hasNext && count > 0) {
        units[done++] = m_next;
        m_hasNext = false;
    }
    if (m_units) {
        const int left = static_cast<int>(m_unitsEnd - m_units);
        // With count 4, one unit looked at and two left, done is 1 and now is 2: the call returns
        // 3, or throws if fully is set.
        const int now = count - done < left ? count - done : left;
        // As a stream of the units would: readFully takes none when too few are left.
        if (fully && now < count - done)
            throw CEndOfStreamError();
        std::wmemcpy(units + done, m_units, static_cast<size_t>(now));
        m_units += now;
        return done + now;
    }
    uint8_t bytes[16];
    while (done < count) {
        // Eight units fill the 16-byte buffer, so a request for 20 is read as 8, 8 and 4.
        const int now = count - done < 8 ? count - done : 8;
        int got = 2 * now;
        if (fully)
            m_input->readFully(bytes, got);
        else
            got = m_input->read(bytes, got);
        for (int i = 0; i < got / 2; ++i)
            units[done + i] = static_cast<wchar_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
        done += got / 2;
        // A short read marks the end, after which fillFromStream answers false without asking the
        // stream again.
        if (got < 2 * now) {
            m_ended = true;
            break;
        }
    }
    return done;
}

void CParserBase::readUnitsFully(wchar_t* units, int count) {
    takeUnits(units, count, true);
}

int CParserBase::readUnits(wchar_t* units, int count) {
    return takeUnits(units, count, false);
}

}  // namespace kavu
