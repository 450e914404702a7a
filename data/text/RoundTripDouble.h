// Doubles as text that reads back to the very same double: the value stores write their doubles this
// way (the runtime's "%g" keeps only six digits), and the JSON parser converts its numbers with the
// correctly rounding reader below. "." is the decimal point whatever the locale.
#pragma once

#include "core/text/String.h"

namespace kavu {

// The shortest of the "%.15g", "%.16g" and "%.17g" forms that reads back exactly; "inf", "-inf" and
// "nan" for the values that have no digits.
String doubleToRoundTripString(double value);

// A text in the form of parseDouble (and with its errors, CParseError "Error parsing floating point
// value."), converted with correct rounding, so the text of doubleToRoundTripString gives back its
// double.
double parseRoundTripDouble(const String& text);

// The correctly rounded value of ASCII text of the runtime's strtod form: an optional sign, digits
// with an optional ".", an optional exponent. The caller keeps the text within that form.
double asciiToDouble(const char* text);

}  // namespace kavu
