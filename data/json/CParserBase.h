// CParserBase: the unit-level steps of a recursive-descent parser over UTF-16 code units ("units"),
// read two bytes at a time, low byte first, from a peekable stream. The JSON parser stands on it.
#pragma once

#include <cstdint>

#include "core/object/CObject.h"
#include "core/object/P.h"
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

    bool isAtEnd();
    void advance(int n);
    // The next unit, not consumed; CParseError "unexpected end of stream" at the end.
    wchar_t peek();
    // Consumes one unit, which must be c: CParseError otherwise, or at the end.
    void expect(wchar_t c);
    // expect of the upper-case form of c when that is next, else of the lower-case form, else of c.
    void expectIgnoreCase(wchar_t c);
    bool isDigit();
    bool isZero();
    bool isNonZeroDigit();
    static int digitValue(wchar_t unit);
    // Consumes TAB, LF, CR and SPACE; CParseError when the input ends, before or after them.
    void skipWhitespace();
    // Exactly count units (the stream's readFully: CEndOfStreamError when fewer remain).
    void readUnitsFully(wchar_t* units, int count);
    // Up to count units; returns how many there were.
    int readUnits(wchar_t* units, int count);

    P<CPeekableInStream> m_input;

private:
    // The next unit is read from the stream only when it is looked at, so the stream never runs
    // ahead of the parser by more than that one unit, and not at all once a document has ended.
    bool fill();
    // Takes the unit already looked at first, then reads the rest from the stream.
    int takeUnits(wchar_t* units, int count, bool fully);

    wchar_t m_next = 0;
    bool m_hasNext = false;
    bool m_ended = false;
};

}  // namespace kavu
