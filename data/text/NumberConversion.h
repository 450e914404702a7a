// Conversions between numbers and text, and the typed reads of value boxes. The value stores, the URI
// parser, the value list's typed getters and the subtitle parser use them.
#pragma once

#include <cstdint>

#include "core/object/IBase.h"

namespace kavu {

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
