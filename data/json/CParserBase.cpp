#include "data/json/CParserBase.h"

#include <cwctype>

#include "core/errors/CParseError.h"
#include "core/object/New.h"
#include "data/text/CStringFormat.h"

namespace kavu {

void CParserBase::beginInput(P<IInStream> source) {
    m_input = New<CPeekableInStream>(source);
    m_hasNext = false;
    m_ended = false;
}

bool CParserBase::fill() {
    if (m_hasNext)
        return true;
    if (m_ended || !m_input)
        return false;
    uint8_t bytes[2];
    // A last odd byte is half a unit: the text ends before it.
    if (m_input->read(bytes, 2) < 2) {
        m_ended = true;
        return false;
    }
    m_next = static_cast<wchar_t>(bytes[0] | (bytes[1] << 8));
    m_hasNext = true;
    return true;
}

bool CParserBase::isAtEnd() {
    return !fill();
}

void CParserBase::advance(int n) {
    for (; n > 0 && fill(); --n)
        m_hasNext = false;
}

wchar_t CParserBase::peek() {
    if (!fill())
        throw CParseError(String("unexpected end of stream"));
    return m_next;
}

void CParserBase::expect(wchar_t c) {
    if (!fill())
        throw CParseError(String("unexspected end of stream"));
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
    const wchar_t next = peek();
    if (next == upper)
        expect(upper);
    else if (next == lower)
        expect(lower);
    else
        expect(c);
}

bool CParserBase::isDigit() {
    return fill() && m_next >= L'0' && m_next <= L'9';
}

bool CParserBase::isZero() {
    return fill() && m_next == L'0';
}

bool CParserBase::isNonZeroDigit() {
    return fill() && m_next >= L'1' && m_next <= L'9';
}

int CParserBase::digitValue(wchar_t unit) {
    return unit - L'0';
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
    uint8_t bytes[16];
    while (done < count) {
        const int now = count - done < 8 ? count - done : 8;
        int got = 2 * now;
        if (fully)
            m_input->readFully(bytes, got);
        else
            got = m_input->read(bytes, got);
        for (int i = 0; i < got / 2; ++i)
            units[done + i] = static_cast<wchar_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
        done += got / 2;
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
