// CParserBase: the unit-level steps of a recursive-descent parser over UTF-16 code units ("units"),
// read two bytes at a time, low byte first, from a peekable stream, or straight from the units of a
// text held in memory. The JSON parser stands on it.
#pragma once

#include <cstdint>

#include "core/object/CObject.h"
#include "core/object/P.h"
#include "core/text/String.h"
#include "data/stream/CPeekableInStream.h"
#include "data/stream/IInStream.h"

namespace kavu {

class CParserBase : public CObject {
public:
    CParserBase() = default;
    CParserBase(const CParserBase&) = delete;
    CParserBase& operator=(const CParserBase&) = delete;

protected:
    // Makes a peekable stream over the source the input, dropping the previous one.
    void beginInput(P<IInStream> source);
    // Makes the UTF-16 text the input, up to its first NUL, as a stream of its units would give it.
    void beginText(const String& utf16Text);

    bool isAtEnd() { return !fill(); }
    void advance(int n) {
        for (; n > 0 && fill(); --n)
            m_hasNext = false;
    }
    // The next unit, not consumed; CParseError "unexpected end of stream" at the end.
    wchar_t peek() {
        if (!fill())
            throwEndOfStream();
        return m_next;
    }
    // Consumes one unit, which must be c: CParseError otherwise, or at the end.
    void expect(wchar_t c);
    // expect of the upper-case form of c when that is next, else of the lower-case form, else of c.
    void expectIgnoreCase(wchar_t c);
    bool isDigit() { return fill() && m_next >= L'0' && m_next <= L'9'; }
    bool isZero() { return fill() && m_next == L'0'; }
    bool isNonZeroDigit() { return fill() && m_next >= L'1' && m_next <= L'9'; }
    static int digitValue(wchar_t unit) { return unit - L'0'; }
    // Consumes TAB, LF, CR and SPACE; CParseError when the input ends, before or after them.
    void skipWhitespace();
    // Exactly count units (the stream's readFully: CEndOfStreamError when fewer remain).
    void readUnitsFully(wchar_t* units, int count);
    // Up to count units; returns how many there were.
    int readUnits(wchar_t* units, int count);
    // With a text as the input: the units not yet read, the one looked at first, and the end; null
    // with a stream. A caller that takes units from there moves on with skipTextTo.
    const wchar_t* textUnits() const { return m_units ? m_units - (m_hasNext ? 1 : 0) : nullptr; }
    const wchar_t* textEnd() const { return m_unitsEnd; }
    // With a text as the input: the next unit read is the one at next, which lies within the text.
    void skipTextTo(const wchar_t* next) {
        m_units = next;
        m_hasNext = false;
    }

    P<CPeekableInStream> m_input;

private:
    // The next unit is read from the stream only when it is looked at, so the stream never runs
    // ahead of the parser by more than that one unit, and not at all once a document has ended.
    bool fill() {
        if (m_hasNext)
            return true;
        if (!m_units)
            return fillFromStream();
        if (m_units == m_unitsEnd)
            return false;
        m_next = *m_units++;
        m_hasNext = true;
        return true;
    }
    bool fillFromStream();
    [[noreturn]] static void throwEndOfStream();
    // Takes the unit already looked at first, then reads the rest from the stream.
    int takeUnits(wchar_t* units, int count, bool fully);

    wchar_t m_next = 0;
    bool m_hasNext = false;
    bool m_ended = false;
    // The text input: held, and read from m_units up to m_unitsEnd; both null for a stream.
    String m_text;
    const wchar_t* m_units = nullptr;
    const wchar_t* m_unitsEnd = nullptr;
};

}  // namespace kavu
