/*
 * Formatting walks once through the format: m_cursor marks where parsing resumes, m_field
 * describes the field waiting for its argument, and m_result collects the finished text. The
 * constructor reads up to the first field. Each do method checks its argument against m_field,
 * appends the formatted text and calls goToNextFormatField, which copies literal text and parses
 * the next field. A "*" argument only fills in m_field and leaves it waiting. When the format runs
 * out, m_field stays at kNone, which toString requires.
 */
#include "data/text/CStringFormat.h"

#include <algorithm>
#include <climits>
#include <clocale>
#include <cstdio>
#include <cstring>

#include "core/errors/CInvalidArgError.h"
#include "core/errors/CInvalidObjectStateError.h"
#include "core/errors/COutOfmemoryException.h"

namespace kavu {

namespace {

// The message texts end in an open quote; raise adds the whole format and the closing quote.
const char kTooManyFlags[] = "too many field flags specified in '";
const char kInvalidFormat[] = "invalid format string in '";
const char kMismatch[] = "argument does not match the field's format specification for '";
const char kWidthExpected[] = "expected integer value (field width) in '";
const char kPrecisionExpected[] = "expected integer value (field precision) in '";
const char kGoToNext[] = "CStringFormat::goToNextFormatField";

bool isDigit(unsigned int c) {
    return c >= '0' && c <= '9';
}

// value * 10 + digit, or false when that leaves the int range.
bool accumulate(int& value, unsigned int digit) {
    // Tested before multiplying, since signed overflow is undefined. At 214748364 a digit 7 passes
    // and gives 2147483647, while 8 lowers the limit to 214748363 and fails.
    if (value > (INT_MAX - static_cast<int>(digit)) / 10)
        return false;
    value = value * 10 + static_cast<int>(digit);
    return true;
}

// A "*" value: negative counts as 0; otherwise its low 32 bits, where one that reads as a negative
// int counts as 0 too (no width can be that large).
int starValue(int64_t value, bool isSigned) {
    if (isSigned && value < 0)
        return 0;
    int low = static_cast<int>(static_cast<uint32_t>(value));
    return low < 0 ? 0 : low;
}

// The runtime writes the locale's decimal point; the framework's texts always use ".".
int useDotAsDecimalPoint(char* text, int length) {
    const char* point = std::localeconv()->decimal_point;
    size_t pointLength = point ? std::strlen(point) : 0;
    if (pointLength == 0 || std::strcmp(point, ".") == 0)
        return length;
    // Rewrites in place: out cannot overtake in, because the point has at least one byte here.
    // "3,14" becomes "3.14"; a point of several bytes shortens the text, hence the returned
    // length.
    int out = 0;
    for (int in = 0; in < length;) {
        if (static_cast<size_t>(length - in) >= pointLength && std::memcmp(text + in, point, pointLength) == 0) {
            text[out++] = '.';
            in += static_cast<int>(pointLength);
        } else {
            text[out++] = text[in++];
        }
    }
    text[out] = 0;
    return out;
}

}  // namespace

// A malformed first field raises here; a malformed later one raises from the do call that
// completes the field before it.
CStringFormat::CStringFormat(const String& format) : m_format(format), m_cursor(0, 0), m_result() {
    goToNextFormatField();
}

CStringFormat::~CStringFormat() = default;

void CStringFormat::raise(const char* argumentText, const char* method) const {
    throw CInvalidArgError(String(argumentText) + m_format + "'", String(method));
}

// Reads a field one character at a time: c is the character at pos, behind the position after it.
class CStringFormat::Scan {
public:
    Scan(IString* format, IString::Position at) : pos(at), m_format(format) { look(); }

    // Steps over c and reads the next character.
    void step() {
        pos = behind;
        look();
    }

    IString::Position pos;
    IString::Position behind;
    unsigned int c = 0;

private:
    void look() {
        behind = pos;
        c = m_format->nextChar(behind);
    }

    IString* m_format;
};

void CStringFormat::goToNextFormatField() {
    if (m_cursor.isNone())
        return;
    // Cleared before the search, so that no flag, width or kind of the finished field survives
    // into the next one or past the end of the format.
    m_field = Field();
    IString::Position found = copyLiteralText();
    if (found.isNone()) {
        m_cursor = IString::Position::none();
        return;
    }
    Scan scan(m_format.get(), found);
    // Steps over the "%". Each reader below leaves scan.c on the first character it does not take,
    // so their order is the field's grammar. In "%08.3f" readFlags takes the 0, readCount the 8
    // and then the 3, and readConversion sees the f.
    scan.step();
    readFlags(scan);
    if (scan.c == '*' || isDigit(scan.c))
        readCount(scan, m_field.widthFromArgument, m_field.width);
    if (scan.c == '.') {
        scan.step();
        readCount(scan, m_field.precisionFromArgument, m_field.precision);
    }
    readLengthLetters(scan);
    readConversion(scan);
    // readConversion does not step over its letter, so behind is the position just after the
    // field.
    m_cursor = scan.behind;
}

IString::Position CStringFormat::copyLiteralText() {
    IString* format = m_format.get();
    const unsigned int percent = '%';
    IString::Position start = m_cursor;
    IString::Position found = format->find(percent, m_cursor);
    // Each "%%" is copied up to and including its first percent, and start resumes after the
    // second. "50%% of %d" appends "50%", then " of ", and returns the position of the last
    // percent.
    for (;;) {
        if (found.isNone())
            break;
        IString::Position after = found;
        format->nextChar(after);
        IString::Position next = after;
        if (format->nextChar(next) != percent)
            break;
        m_result += m_format.substring(start, after);
        m_cursor = next;
        start = next;
        found = format->find(percent, m_cursor);
    }
    m_result += m_format.substring(start, found);
    return found;
}

void CStringFormat::readFlags(Scan& scan) {
    for (;; scan.step()) {
        bool* flag = scan.c == ' '   ? &m_field.spaceFlag
                     : scan.c == '#' ? &m_field.alternateFlag
                     : scan.c == '+' ? &m_field.plusFlag
                     : scan.c == '-' ? &m_field.leftFlag
                     : scan.c == '0' ? &m_field.zeroFlag
                                     : nullptr;
        if (!flag)
            return;
        // textLength starts at 1 for the "%", so 6 means five flags are stored, repeated ones
        // included. The limit bounds m_field.text: "%", five flags, one more 0, two ten-digit
        // numbers, a point, the letter and the NUL take 30 of its 47 characters.
        if (m_field.textLength == 6)
            raise(kTooManyFlags, kGoToNext);
        *flag = true;
        m_field.text[m_field.textLength++] = static_cast<char>(scan.c);
        m_field.text[m_field.textLength] = 0;
    }
}

void CStringFormat::readCount(Scan& scan, bool& fromArgument, int& value) {
    if (scan.c == '*') {
        // The value stays -1 until doInt supplies it.
        fromArgument = true;
        scan.step();
        return;
    }
    // Replaces the -1 that means "not given", so "%.f" asks for precision 0 and not for the
    // default.
    value = 0;
    for (; isDigit(scan.c); scan.step()) {
        if (!accumulate(value, scan.c - '0'))
            raise(kInvalidFormat, kGoToNext);
    }
}

void CStringFormat::readLengthLetters(Scan& scan) {
    if (scan.c == 'l' || scan.c == 'h') {
        const unsigned int letter = scan.c;
        scan.step();
        if (scan.c == letter) {
            // "ll" widens the value, "hh" does not. A single l or h has no effect, so "%lx" still
            // reads 32 bits.
            m_field.wideValue = letter == 'l';
            scan.step();
        }
    } else if (scan.c == 'L' || scan.c == 'j' || scan.c == 't' || scan.c == 'z') {
        scan.step();
    } else if (scan.c == 'I') {
        scan.step();
        if (scan.c != '6')
            raise(kInvalidFormat, kGoToNext);
        scan.step();
        if (scan.c != '4')
            raise(kInvalidFormat, kGoToNext);
        scan.step();
        m_field.wideValue = true;
    }
}

void CStringFormat::readConversion(Scan& scan) {
    switch (scan.c) {
    case 'd':
    case 'i':
    case 'o':
    case 'u':
    case 'x':
    case 'X': m_field.kind = kInteger; break;
    case 'e':
    case 'E':
    case 'f':
    case 'g':
    case 'G': m_field.kind = kFloating; break;
    case 'c':
    case 'C': m_field.kind = kCharacter; break;
    case 's':
    case 'S': m_field.kind = kString; break;
    default: raise(kInvalidFormat, kGoToNext);
    }
    m_field.conversion = static_cast<char>(scan.c);
}

// For doDouble and doString, which cannot supply a "*" value; that is left to doInt, directly or
// through doChar.
void CStringFormat::checkNoPendingStar(const char* method) const {
    if (m_field.widthFromArgument)
        raise(kWidthExpected, method);
    if (m_field.precisionFromArgument)
        raise(kPrecisionExpected, method);
}

void CStringFormat::doInt(int64_t value, bool isSigned) {
    // Width comes before precision, and neither branch moves to the next field, so "%*.*f" takes
    // three calls: width, precision, value.
    if (m_field.widthFromArgument) {
        m_field.width = starValue(value, isSigned);
        m_field.widthFromArgument = false;
        return;
    }
    if (m_field.precisionFromArgument) {
        m_field.precision = starValue(value, isSigned);
        m_field.precisionFromArgument = false;
        return;
    }
    switch (m_field.kind) {
    case kFloating:
        // The unsigned route matters for the top bit: all 64 bits set become about 1.8e19 instead
        // of -1.
        doDouble(isSigned ? static_cast<double>(value) : static_cast<double>(static_cast<uint64_t>(value)));
        return;
    case kCharacter: doChar(static_cast<uint32_t>(value)); return;
    case kInteger: formatInteger(static_cast<uint64_t>(value), isSigned); return;
    // Reached by a text field and, with kNone, by an argument pushed after the last field.
    default: raise(kMismatch, "CStringFormat::doInt");
    }
}

// Writes left blanks, sign, prefix, digits and right blanks in that order. The variable field
// counts prefix and digits but not the sign. For "%#010x" of 255 it starts at 2, the prefix makes
// it 4 and the zero flag 10, giving "0x000000ff".
void CStringFormat::formatInteger(uint64_t value, bool isSigned) {
    const bool hex = m_field.conversion == 'x' || m_field.conversion == 'X';
    const unsigned int base = hex ? 16 : m_field.conversion == 'o' ? 8 : 10;
    // x, X, o and u read the value as unsigned at the field's width, as printf does.
    const bool unsignedField = m_field.conversion != 'd' && m_field.conversion != 'i';
    // A widened -1 has 64 bits set; cutting it makes "%x" print ffffffff, while "%llx" prints
    // sixteen f's. Values for d and i are not cut.
    if (unsignedField && !m_field.wideValue)
        value = static_cast<uint32_t>(value);
    const bool signedValue = !unsignedField && isSigned;
    const bool negative = signedValue && static_cast<int64_t>(value) < 0;
    // Unsigned negation wraps, so even the lowest int64_t gets its magnitude, 2^63, without
    // overflow.
    const uint64_t magnitude = negative ? 0 - value : value;

    int64_t numberDigits = 0;
    for (uint64_t rest = magnitude; rest != 0; rest /= base)
        ++numberDigits;
    // 0 counts no digits, so the default minimum of 1 produces its "0"; "%.0d" of 0 writes no
    // digit.
    int64_t field = std::max<int64_t>(numberDigits, m_field.precision == -1 ? 1 : m_field.precision);
    const int prefixLength = !m_field.alternateFlag ? 0 : base == 16 ? 2 : base == 8 ? 1 : 0;
    field += prefixLength;

    int64_t leftPadding = 0;
    int64_t rightPadding = 0;
    if (field < m_field.width) {
        if (m_field.leftFlag)
            rightPadding = m_field.width - field;
        else if (m_field.zeroFlag)
            field = m_field.width;
        else
            leftPadding = m_field.width - field;
    }

    // The two extra characters are the sign, which field leaves out, and the NUL.
    ensureBuffer(leftPadding + rightPadding + field + 2);
    char* out = m_buffer.get();
    out = std::fill_n(out, leftPadding, ' ');
    if (signedValue && (negative || m_field.plusFlag || m_field.spaceFlag))
        *out++ = negative ? '-' : m_field.plusFlag ? '+' : ' ';
    if (prefixLength > 0) {
        *out++ = '0';
        if (base == 16)
            *out++ = m_field.conversion;
    }
    const char* digitChars = m_field.conversion == 'x' ? "0123456789abcdef" : "0123456789ABCDEF";
    char* digitsEnd = out + (field - prefixLength);
    uint64_t rest = magnitude;
    // Fills the whole digit area from the right. Once rest is 0 it goes on writing "0", which
    // yields the zeros asked for by precision or zero flag.
    for (char* d = digitsEnd; d != out;) {
        *--d = digitChars[rest % base];
        rest /= base;
    }
    out = std::fill_n(digitsEnd, rightPadding, ' ');
    *out = 0;

    m_result += String::fromLatin1(m_buffer.get(), static_cast<int>(out - m_buffer.get()));
    goToNextFormatField();
}

// Runs once per field, because it extends m_field.text behind the flags. Length letters are left
// out, as the value is passed on as a plain double or int.
void CStringFormat::completeSpec(char conversion) {
    int length = m_field.textLength;
    if (m_field.zeroFlag)
        m_field.text[length++] = '0';
    if (m_field.width != -1)
        length += std::snprintf(m_field.text + length, sizeof m_field.text - length, "%d", m_field.width);
    if (m_field.precision != -1)
        length += std::snprintf(m_field.text + length, sizeof m_field.text - length, ".%d", m_field.precision);
    m_field.text[length++] = conversion;
    m_field.text[length] = 0;
    m_field.textLength = length;
}

// Growing discards the old content, so callers must size the buffer before they write to it.
void CStringFormat::ensureBuffer(int64_t size) {
    if (size <= m_bufferSize)
        return;
    if (size > INT_MAX)
        throw COutOfmemoryException(String("CStringFormat: the field is too large to be formatted"),
                                    static_cast<uint64_t>(size));
    m_buffer.reset(new char[static_cast<size_t>(size)]);
    m_bufferSize = static_cast<int>(size);
}

// T must suit the letter in m_field.text, double for the floating ones and int for c, because the
// runtime reads the argument by that letter alone.
template <class T>
void CStringFormat::appendFromRuntime(T value, int64_t size) {
    ensureBuffer(size);
    int length = std::snprintf(m_buffer.get(), static_cast<size_t>(m_bufferSize), m_field.text, value);
    // snprintf returns the length the full text needs, so a cut text is written again into a
    // buffer of that length plus the NUL.
    if (length >= m_bufferSize) {
        ensureBuffer(static_cast<int64_t>(length) + 1);
        length = std::snprintf(m_buffer.get(), static_cast<size_t>(m_bufferSize), m_field.text, value);
    }
    if (length < 0)
        throw COutOfmemoryException(String("CStringFormat: the runtime could not format the field"),
                                    static_cast<uint64_t>(m_bufferSize));
    if (m_field.kind == kFloating)
        length = useDotAsDecimalPoint(m_buffer.get(), length);
    m_result += String::fromLatin1(m_buffer.get(), length);
}

void CStringFormat::doDouble(double value) {
    checkNoPendingStar("CStringFormat::doDouble");
    if (m_field.kind != kFloating)
        raise(kMismatch, "CStringFormat::doDouble");
    completeSpec(m_field.conversion);
    const bool exponent = m_field.conversion == 'e' || m_field.conversion == 'E';
    // A first estimate, with appendFromRuntime enlarging the buffer if needed. The 308 allows for
    // the integer digits of huge values under f: "%.2f" gives 21 + 308 + 3 = 332, "%e" 21 + 1 + 21
    // + 21 = 64.
    int64_t size = 21 + std::max<int64_t>(m_field.width, exponent ? 1 : 308) +
                   (m_field.precision != -1 ? static_cast<int64_t>(m_field.precision) + 1 : 21) +
                   (m_field.conversion != 'f' ? 21 : 0);
    appendFromRuntime(value, size);
    goToNextFormatField();
}

void CStringFormat::doString(const String& value) {
    checkNoPendingStar("CStringFormat::doString");
    if (m_field.kind != kString)
        raise(kMismatch, "CStringFormat::doString");
    const int length = value->getLength();
    if (m_field.precision != -1 && length > m_field.precision) {
        m_result += value.substring(0, m_field.precision);
    } else if (m_field.width != -1 && m_field.width > length) {
        const int64_t padding = m_field.width - length;
        ensureBuffer(padding + 1);
        // The zero flag also fills on the right: "%-05s" of "ab" gives "ab000".
        std::fill_n(m_buffer.get(), padding, m_field.zeroFlag ? '0' : ' ');
        const String pad = String::fromLatin1(m_buffer.get(), static_cast<int>(padding));
        // Each piece goes straight into the result, whose encoding holds every character.
        m_result += m_field.leftFlag ? value : pad;
        m_result += m_field.leftFlag ? pad : value;
    } else {
        m_result += value;
    }
    goToNextFormatField();
}

void CStringFormat::doChar(unsigned int codePoint) {
    // doInt calls back only for a character field with no "*" pending, so the two cannot call each
    // other endlessly.
    if (m_field.kind == kInteger || m_field.widthFromArgument || m_field.precisionFromArgument) {
        doInt(codePoint, true);
        return;
    }
    if (m_field.kind != kCharacter)
        raise(kMismatch, "CStringFormat::doChar");
    if (codePoint <= 0x7F) {
        completeSpec('c');
        appendFromRuntime(static_cast<int>(codePoint), 21 + std::max<int64_t>(m_field.width, 1));
        goToNextFormatField();
        return;
    }
    // The runtime's c writes a single byte, so a character beyond ASCII goes on as a one-character
    // text. The kind has to change first, or doString would reject it.
    const unsigned int text[] = {codePoint, 0};
    m_field.kind = kString;
    doString(String::fromUTF32(text, 1));
}

String CStringFormat::toString() const {
    if (m_field.kind != kNone || m_field.widthFromArgument || m_field.precisionFromArgument)
        throw CInvalidObjectStateError(String("CStringFormat: not all parameters have been pushed in yet."));
    return m_result;
}

}  // namespace kavu
