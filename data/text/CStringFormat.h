// CStringFormat: the framework's printf-like formatter. Messages of the value stores, the JSON
// printer, the subtitle parser, the icon factory and the numeric base converter are built with it,
// and 64-bit integers become text through it.
//
// Usage: construct it from the format, push one argument per field in the order of the fields (a
// "*" width before the field's value, a "*" precision after the width), then take getResult():
//     CStringFormat format("%s%08X%s");
//     format.doString(prefix);
//     format.doInt(number, false);
//     format.doString(suffix);
//     String name = format.getResult();
// Each argument is checked against its field, so a wrong argument raises CInvalidArgError instead of
// being read as another type. Fields: flags " #+-0" (at most five), a width and a precision (digits
// or "*"), length letters that are read and ignored ("h", "hh", "l", "ll", "L", "j", "t", "z",
// "I64"), and the conversions d i o u x X (integers), e E f g G (floating), c C (characters) and
// s S (texts); "%%" is one "%". Integers are formatted here; the sign is not counted in the width
// ("%5d" of -42 is "   -42") and "#" writes its prefix also for 0 ("%#x" of 0 is "0x0").
// Floating values and characters up to 0x7F go to the runtime's sprintf, with "." as the decimal
// point whatever the locale. A formatter is used once, by one thread.
#pragma once

#include <cstdint>
#include <memory>

#include "core/object/CObject.h"
#include "core/text/String.h"

namespace kavu {

class CStringFormat : public CObject {
public:
    // Raises CInvalidArgError when the first field is malformed (a "%" at the end, an unknown
    // conversion, "I" without "64", a sixth flag).
    explicit CStringFormat(const String& format);
    CStringFormat(const CStringFormat&) = delete;
    CStringFormat& operator=(const CStringFormat&) = delete;
    ~CStringFormat() override;

    // Copies the literal text up to the next field into the result and reads that field; runs by
    // itself after every complete field.
    void goToNextFormatField();

    // An integer: for an integer field, a "*" width or precision (a negative value counts as 0), a
    // floating field (converted) or a character field (its low 32 bits as the code point). Widen a
    // 32-bit int with isSigned true and an unsigned int with isSigned false.
    void doInt(int64_t value, bool isSigned);
    // A floating value, for a floating field only.
    void doDouble(double value);
    // A text, for a string field only. A precision shorter than the text cuts it and leaves out the
    // padding; otherwise the width pads it with blanks, or "0"s with the "0" flag.
    void doString(const String& value);
    // A character for a character field; an integer field prints its code, and it can supply a "*"
    // width or precision.
    void doChar(unsigned int codePoint);

    // The result; raises CInvalidObjectStateError while a field still waits for its argument.
    String toString() const override;
    String getResult() const { return toString(); }

private:
    enum Kind { kNone = 0, kInteger = 1, kFloating = 2, kCharacter = 3, kString = 4 };

    // What the current field asks for; a new field starts from a fresh record.
    struct Field {
        int kind = kNone;
        char conversion = 0;
        // The field names a 64-bit value ("ll" or "I64"); otherwise x, X, o and u read the low 32 bits.
        bool wideValue = false;
        bool widthFromArgument = false;
        bool precisionFromArgument = false;
        int width = -1;
        int precision = -1;
        bool zeroFlag = false;
        bool leftFlag = false;
        bool alternateFlag = false;
        bool plusFlag = false;
        bool spaceFlag = false;
        // The field text handed to the runtime: "%", the flags, then what completeSpec adds.
        char text[47] = {'%'};
        int textLength = 1;
    };
    class Scan;

    // Copies the literal text up to the next field ("%%" as one "%") into the result; the field's
    // "%", or none at the end of the format.
    IString::Position copyLiteralText();
    void readFlags(Scan& scan);
    // A "*" (the value comes as an argument) or the digits of a width or precision (none reads 0).
    void readCount(Scan& scan, bool& fromArgument, int& value);
    void readLengthLetters(Scan& scan);
    void readConversion(Scan& scan);

    void formatInteger(uint64_t value, bool isSigned);
    // Appends the width, precision and conversion letter to the field text handed to the runtime.
    void completeSpec(char conversion);
    // Runs the runtime's sprintf with that field text into the buffer, starting with
    // size bytes, and appends the text to the result.
    template <class T>
    void appendFromRuntime(T value, int64_t size);
    void ensureBuffer(int64_t size);
    // Raises unless no "*" value is pending.
    void checkNoPendingStar(const char* method) const;
    [[noreturn]] void raise(const char* argumentText, const char* method) const;

    String m_format;
    IString::Position m_cursor;
    String m_result;
    Field m_field;
    std::unique_ptr<char[]> m_buffer;
    int m_bufferSize = 0;
};

}  // namespace kavu
