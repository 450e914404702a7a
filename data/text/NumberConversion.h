// Conversions between numbers and text, and the typed reads of value boxes. The value stores, the URI
// parser, the value list's typed getters and the subtitle parser use them.
#pragma once

#include <cstdint>

#include "core/object/IBase.h"
#include "core/text/String.h"

namespace kavu {

// Integers as decimal text; -2147483648 and the most negative 64-bit value come out whole.
String intToString(int value);
String int64ToString(int64_t value);
// The runtime's "%g" form (six significant digits, an exponent of at least two digits, "inf",
// "-inf" and "nan"), always with "." as the decimal point whatever the locale, so that
// parseDouble reads it back everywhere.
String doubleToString(double value);

// Integer texts in a radix from 2 to 36: the digits "0"-"9", then "a"-"z" or "A"-"Z" for 10 to
// 35, as long as each is below the radix. The signed forms take one leading "+" or "-"; no form
// takes blanks. Values that do not fit wrap silently (modulo 2^32 or 2^64); "-2147483648" is the
// most negative int. A text that does not start with a digit (after the sign) raises CParseError
// "Error parsing integer."; a radix outside 2..36 raises CInvalidArgError.
//
// The prefix forms read as many digits as there are and write the count of characters used
// (sign included) through consumed when it is not null.
unsigned int parseUIntPrefix(const String& text, int* consumed, int radix);
int parseIntPrefix(const String& text, int* consumed, int radix);
uint64_t parseUInt64Prefix(const String& text, int* consumed, int radix);
int64_t parseInt64Prefix(const String& text, int* consumed, int radix);
// The strict forms also raise the parse error when anything follows the digits.
unsigned int parseUInt(const String& text, int radix);
int parseInt(const String& text, int radix);
uint64_t parseUInt64(const String& text, int radix);
int64_t parseInt64(const String& text, int radix);

// Floating texts with "." as the decimal point on every locale: an optional sign, digits with at
// most one "." (".5" and "5." are numbers, "." is not), then an optional exponent ("e", "E",
// "d" or "D", an optional sign and digits; a letter without digits is read and ignored). "inf",
// "infinity" and "nan" in any case, after an optional sign, are read too. Anything else at the
// start, a blank included, raises CParseError "Error parsing floating point value.". The prefix
// form writes the count of characters it read through consumed; the strict form raises when
// anything follows.
double parseDoublePrefix(const String& text, int* consumed);
double parseDouble(const String& text);

// Typed reads of a value object. Each try form writes the box's value, converted, through out and
// reports true; for a null object or one of no accepted box type it writes the default and reports
// false. The plain forms return what the try form writes. Conversions to an integer truncate
// toward zero; a 64-bit value read as int keeps its low 32 bits; a floating value out of the
// integer's range (or NaN) gives the integer's most negative value, as the processor's truncating
// conversion does.
//
// Box types tried, in order:
//   toBool:   IBool
//   toInt:    IInt, IInt64, IDouble, IFloat
//   toInt64:  IInt64, IDouble, IInt, IFloat
//   toFloat:  IFloat, IDouble, IInt64, IInt
//   toDouble: IDouble, IFloat, IInt64, IInt
bool tryToBool(bool* out, IBase* object, bool defaultValue);
bool tryToInt(int* out, IBase* object, int defaultValue);
bool tryToInt64(int64_t* out, IBase* object, int64_t defaultValue);
bool tryToFloat(float* out, IBase* object, float defaultValue);
bool tryToDouble(double* out, IBase* object, double defaultValue);

bool toBool(IBase* object, bool defaultValue);
int toInt(IBase* object, int defaultValue);
int64_t toInt64(IBase* object, int64_t defaultValue);
float toFloat(IBase* object, float defaultValue);
double toDouble(IBase* object, double defaultValue);

}  // namespace kavu
