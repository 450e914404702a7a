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

CStringFormat::CStringFormat(const String& format) : m_format(format), m_cursor(0, 0), m_result() {
    goToNextFormatField();
}

CStringFormat::~CStringFormat() {
    delete[] m_buffer;
}

void CStringFormat::raise(const char* argumentText, const char* method) const {
    throw CInvalidArgError(String(argumentText) + m_format + "'", String(method));
}

void CStringFormat::goToNextFormatField() {
    if (m_cursor.isNone())
        return;
    m_kind = kNone;
    m_conversion = 0;
    m_wideValue = false;
    m_widthFromArgument = false;
    m_precisionFromArgument = false;
    m_width = -1;
    m_precision = -1;
    m_zeroFlag = m_leftFlag = m_alternateFlag = m_plusFlag = m_spaceFlag = false;
    m_spec[0] = '%';
    m_spec[1] = 0;
    m_specLength = 1;

    IString* format = m_format.get();
    const unsigned int percent = '%';
    IString::Position start = m_cursor;
    IString::Position found = format->find(percent, m_cursor);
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
    if (found.isNone()) {
        m_cursor = IString::Position::none();
        return;
    }

    IString::Position pos = found;
    format->nextChar(pos);
    // Reads the character at pos without stepping over it.
    auto peek = [&](IString::Position& behind) {
        behind = pos;
        return format->nextChar(behind);
    };
    IString::Position behind;
    unsigned int c = peek(behind);

    for (;; c = peek(behind)) {
        bool* flag = c == ' '   ? &m_spaceFlag
                     : c == '#' ? &m_alternateFlag
                     : c == '+' ? &m_plusFlag
                     : c == '-' ? &m_leftFlag
                     : c == '0' ? &m_zeroFlag
                                : nullptr;
        if (!flag)
            break;
        if (m_specLength == 6)
            raise(kTooManyFlags, kGoToNext);
        *flag = true;
        m_spec[m_specLength++] = static_cast<char>(c);
        m_spec[m_specLength] = 0;
        pos = behind;
    }

    if (c == '*') {
        m_widthFromArgument = true;
        pos = behind;
        c = peek(behind);
    } else if (isDigit(c)) {
        m_width = 0;
        for (; isDigit(c); c = peek(behind)) {
            if (!accumulate(m_width, c - '0'))
                raise(kInvalidFormat, kGoToNext);
            pos = behind;
        }
    }

    if (c == '.') {
        pos = behind;
        c = peek(behind);
        if (c == '*') {
            m_precisionFromArgument = true;
            pos = behind;
            c = peek(behind);
        } else {
            m_precision = 0;
            for (; isDigit(c); c = peek(behind)) {
                if (!accumulate(m_precision, c - '0'))
                    raise(kInvalidFormat, kGoToNext);
                pos = behind;
            }
        }
    }

    if (c == 'l' || c == 'h') {
        const unsigned int letter = c;
        pos = behind;
        c = peek(behind);
        if (c == letter) {
            m_wideValue = letter == 'l';
            pos = behind;
            c = peek(behind);
        }
    } else if (c == 'L' || c == 'j' || c == 't' || c == 'z') {
        pos = behind;
        c = peek(behind);
    } else if (c == 'I') {
        pos = behind;
        if (peek(behind) != '6')
            raise(kInvalidFormat, kGoToNext);
        pos = behind;
        if (peek(behind) != '4')
            raise(kInvalidFormat, kGoToNext);
        pos = behind;
        c = peek(behind);
        m_wideValue = true;
    }

    int kind;
    switch (c) {
    case 'd':
    case 'i':
    case 'o':
    case 'u':
    case 'x':
    case 'X': kind = kInteger; break;
    case 'e':
    case 'E':
    case 'f':
    case 'g':
    case 'G': kind = kFloating; break;
    case 'c':
    case 'C': kind = kCharacter; break;
    case 's':
    case 'S': kind = kString; break;
    default: raise(kInvalidFormat, kGoToNext);
    }
    m_cursor = behind;
    m_kind = kind;
    m_conversion = static_cast<char>(c);
}

void CStringFormat::checkNoPendingStar(const char* method) const {
    if (m_widthFromArgument)
        raise(kWidthExpected, method);
    if (m_precisionFromArgument)
        raise(kPrecisionExpected, method);
}

void CStringFormat::doInt(int64_t value, bool isSigned) {
    if (m_widthFromArgument) {
        m_width = starValue(value, isSigned);
        m_widthFromArgument = false;
        return;
    }
    if (m_precisionFromArgument) {
        m_precision = starValue(value, isSigned);
        m_precisionFromArgument = false;
        return;
    }
    switch (m_kind) {
    case kFloating:
        doDouble(isSigned ? static_cast<double>(value) : static_cast<double>(static_cast<uint64_t>(value)));
        return;
    case kCharacter: doChar(static_cast<uint32_t>(value)); return;
    case kInteger: formatInteger(static_cast<uint64_t>(value), isSigned); return;
    default: raise(kMismatch, "CStringFormat::doInt");
    }
}

void CStringFormat::formatInteger(uint64_t value, bool isSigned) {
    const bool hex = m_conversion == 'x' || m_conversion == 'X';
    const unsigned int base = hex ? 16 : m_conversion == 'o' ? 8 : 10;
    // x, X, o and u read the value as unsigned at the field's width, as printf does.
    const bool unsignedField = m_conversion != 'd' && m_conversion != 'i';
    if (unsignedField && !m_wideValue)
        value = static_cast<uint32_t>(value);
    const bool signedValue = !unsignedField && isSigned;
    const bool negative = signedValue && static_cast<int64_t>(value) < 0;
    const uint64_t magnitude = negative ? 0 - value : value;

    int64_t numberDigits = 0;
    for (uint64_t rest = magnitude; rest != 0; rest /= base)
        ++numberDigits;
    int64_t field = std::max<int64_t>(numberDigits, m_precision == -1 ? 1 : m_precision);
    const int prefixLength = !m_alternateFlag ? 0 : base == 16 ? 2 : base == 8 ? 1 : 0;
    field += prefixLength;

    int64_t leftPadding = 0;
    int64_t rightPadding = 0;
    if (field < m_width) {
        if (m_leftFlag)
            rightPadding = m_width - field;
        else if (m_zeroFlag)
            field = m_width;
        else
            leftPadding = m_width - field;
    }

    ensureBuffer(leftPadding + rightPadding + field + 2);
    char* out = m_buffer;
    out = std::fill_n(out, leftPadding, ' ');
    if (signedValue && (negative || m_plusFlag || m_spaceFlag))
        *out++ = negative ? '-' : m_plusFlag ? '+' : ' ';
    if (prefixLength > 0) {
        *out++ = '0';
        if (base == 16)
            *out++ = m_conversion;
    }
    const char* digitChars = m_conversion == 'x' ? "0123456789abcdef" : "0123456789ABCDEF";
    char* digitsEnd = out + (field - prefixLength);
    uint64_t rest = magnitude;
    for (char* d = digitsEnd; d != out;) {
        *--d = digitChars[rest % base];
        rest /= base;
    }
    out = std::fill_n(digitsEnd, rightPadding, ' ');
    *out = 0;

    m_result += String::fromLatin1(m_buffer, static_cast<int>(out - m_buffer));
    goToNextFormatField();
}

void CStringFormat::completeSpec(char conversion) {
    int length = m_specLength;
    if (m_zeroFlag)
        m_spec[length++] = '0';
    if (m_width != -1)
        length += std::snprintf(m_spec + length, sizeof m_spec - length, "%d", m_width);
    if (m_precision != -1)
        length += std::snprintf(m_spec + length, sizeof m_spec - length, ".%d", m_precision);
    m_spec[length++] = conversion;
    m_spec[length] = 0;
    m_specLength = length;
}

void CStringFormat::ensureBuffer(int64_t size) {
    if (size <= m_bufferSize)
        return;
    if (size > INT_MAX)
        throw COutOfmemoryException(String("CStringFormat: the field is too large to be formatted"),
                                    static_cast<uint64_t>(size));
    char* buffer = new char[static_cast<size_t>(size)];
    delete[] m_buffer;
    m_buffer = buffer;
    m_bufferSize = static_cast<int>(size);
}

template <class T>
void CStringFormat::appendFromRuntime(T value, int64_t size) {
    ensureBuffer(size);
    int length = std::snprintf(m_buffer, static_cast<size_t>(m_bufferSize), m_spec, value);
    if (length >= m_bufferSize) {
        ensureBuffer(static_cast<int64_t>(length) + 1);
        length = std::snprintf(m_buffer, static_cast<size_t>(m_bufferSize), m_spec, value);
    }
    if (length < 0)
        throw COutOfmemoryException(String("CStringFormat: the runtime could not format the field"),
                                    static_cast<uint64_t>(m_bufferSize));
    if (m_kind == kFloating)
        length = useDotAsDecimalPoint(m_buffer, length);
    m_result += String::fromLatin1(m_buffer, length);
}

void CStringFormat::doDouble(double value) {
    checkNoPendingStar("CStringFormat::doDouble");
    if (m_kind != kFloating)
        raise(kMismatch, "CStringFormat::doDouble");
    completeSpec(m_conversion);
    const bool exponent = m_conversion == 'e' || m_conversion == 'E';
    int64_t size = 21 + std::max<int64_t>(m_width, exponent ? 1 : 308) +
                   (m_precision != -1 ? static_cast<int64_t>(m_precision) + 1 : 21) + (m_conversion != 'f' ? 21 : 0);
    appendFromRuntime(value, size);
    goToNextFormatField();
}

void CStringFormat::doString(const String& value) {
    checkNoPendingStar("CStringFormat::doString");
    if (m_kind != kString)
        raise(kMismatch, "CStringFormat::doString");
    const int length = value->getLength();
    if (m_precision != -1 && length > m_precision) {
        m_result += value.substring(0, m_precision);
    } else if (m_width != -1 && m_width > length) {
        const int64_t padding = m_width - length;
        ensureBuffer(padding + 1);
        std::fill_n(m_buffer, padding, m_zeroFlag ? '0' : ' ');
        const String pad = String::fromLatin1(m_buffer, static_cast<int>(padding));
        // Each piece goes straight into the result, whose encoding holds every character.
        m_result += m_leftFlag ? value : pad;
        m_result += m_leftFlag ? pad : value;
    } else {
        m_result += value;
    }
    goToNextFormatField();
}

void CStringFormat::doChar(unsigned int codePoint) {
    if (m_kind == kInteger || m_widthFromArgument || m_precisionFromArgument) {
        doInt(codePoint, true);
        return;
    }
    if (m_kind != kCharacter)
        raise(kMismatch, "CStringFormat::doChar");
    if (codePoint <= 0x7F) {
        completeSpec('c');
        appendFromRuntime(static_cast<int>(codePoint), 21 + std::max<int64_t>(m_width, 1));
        goToNextFormatField();
        return;
    }
    const unsigned int text[] = {codePoint, 0};
    m_kind = kString;
    doString(String::fromUTF32(text, 1));
}

String CStringFormat::toString() const {
    if (m_kind != kNone || m_widthFromArgument || m_precisionFromArgument)
        throw CInvalidObjectStateError(String("CStringFormat: not all parameters have been pushed in yet."));
    return m_result;
}

}  // namespace kavu
