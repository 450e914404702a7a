/*
 * Reads a boxed value as a wanted C++ type, converting between the numeric boxes. Each tryTo
 * function asks the object for one box interface after another, beginning with the wanted type,
 * and the first match supplies the value. A null object or one without a fitting box gives the
 * default and false. The to functions wrap these and drop the flag, so their callers can't tell a
 * default from an equal stored value.
 */
#include "core/object/Cast.h"
#include "core/values/IBool.h"
#include "core/values/IDouble.h"
#include "core/values/IFloat.h"
#include "core/values/IInt.h"
#include "core/values/IInt64.h"
#include "data/text/NumberConversion.h"

namespace kavu {

namespace {

// A plain cast of an out-of-range floating value is undefined; x86's truncating conversion yields
// the integer's most negative value, and so does this.
int32_t truncateToInt(double value) {
    // Written as a negated range so that NaN, for which both comparisons are false, also gives
    // INT32_MIN. The limits are exclusive because the fraction is cut off first: -2147483648.5
    // still fits as -2147483648.
    if (!(value > -2147483649.0 && value < 2147483648.0))
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

int64_t truncateToInt64(double value) {
    // The lower limit is inclusive here: -2^63 is exactly a double and fits, while the next double
    // below it is already out of range.
    if (!(value >= -9223372036854775808.0 && value < 9223372036854775808.0))
        return INT64_MIN;
    return static_cast<int64_t>(value);
}

// Writes the box's value through out when the object is a box of type Box.
template <class Box, class Out, class Convert>
bool readBox(Out* out, IBase* object, Convert convert) {
    // Without a match, out stays untouched and the caller can try the next box type.
    Box* box = cast<Box>(object);
    if (!box)
        return false;
    *out = convert(box->getValue());
    return true;
}

}  // namespace

// Only a bool box counts: a boxed number gives the default, and the numeric reads likewise ignore
// a bool box.
bool tryToBool(bool* out, IBase* object, bool defaultValue) {
    if (object && readBox<IBool>(out, object, [](bool v) { return v; }))
        return true;
    *out = defaultValue;
    return false;
}

// A 64-bit integer keeps its low 32 bits, so 4294967301 gives 5, whereas the same number in a
// double box is out of range and gives INT32_MIN. Fractions are cut towards zero: -3.9 gives -3.
bool tryToInt(int* out, IBase* object, int defaultValue) {
    if (object &&
        (readBox<IInt>(out, object, [](int32_t v) { return v; }) ||
         readBox<IInt64>(out, object, [](int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }) ||
         readBox<IDouble>(out, object, [](double v) { return truncateToInt(v); }) ||
         readBox<IFloat>(out, object, [](float v) { return truncateToInt(v); })))
        return true;
    *out = defaultValue;
    return false;
}

// The double box is asked before the int box, which matters only for an object that offers both.
bool tryToInt64(int64_t* out, IBase* object, int64_t defaultValue) {
    if (object && (readBox<IInt64>(out, object, [](int64_t v) { return v; }) ||
                   readBox<IDouble>(out, object, [](double v) { return truncateToInt64(v); }) ||
                   readBox<IInt>(out, object, [](int32_t v) { return static_cast<int64_t>(v); }) ||
                   readBox<IFloat>(out, object, [](float v) { return truncateToInt64(v); })))
        return true;
    *out = defaultValue;
    return false;
}

// Large integers are rounded, as a float has 24 significant bits: 16777217 becomes 16777216.
bool tryToFloat(float* out, IBase* object, float defaultValue) {
    if (object && (readBox<IFloat>(out, object, [](float v) { return v; }) ||
                   readBox<IDouble>(out, object, [](double v) { return static_cast<float>(v); }) ||
                   readBox<IInt64>(out, object, [](int64_t v) { return static_cast<float>(v); }) ||
                   readBox<IInt>(out, object, [](int32_t v) { return static_cast<float>(v); })))
        return true;
    *out = defaultValue;
    return false;
}

// Float and 32-bit integer boxes convert exactly. A 64-bit integer beyond 2^53 may be rounded:
// 9007199254740993 becomes 9007199254740992.
bool tryToDouble(double* out, IBase* object, double defaultValue) {
    if (object && (readBox<IDouble>(out, object, [](double v) { return v; }) ||
                   readBox<IFloat>(out, object, [](float v) { return static_cast<double>(v); }) ||
                   readBox<IInt64>(out, object, [](int64_t v) { return static_cast<double>(v); }) ||
                   readBox<IInt>(out, object, [](int32_t v) { return static_cast<double>(v); })))
        return true;
    *out = defaultValue;
    return false;
}

bool toBool(IBase* object, bool defaultValue) {
    // Needs no initial value, because tryToBool writes it on both of its paths; the numeric
    // versions below rely on the same rule.
    bool value;
    tryToBool(&value, object, defaultValue);
    return value;
}

int toInt(IBase* object, int defaultValue) {
    int value;
    tryToInt(&value, object, defaultValue);
    return value;
}

int64_t toInt64(IBase* object, int64_t defaultValue) {
    int64_t value;
    tryToInt64(&value, object, defaultValue);
    return value;
}

float toFloat(IBase* object, float defaultValue) {
    float value;
    tryToFloat(&value, object, defaultValue);
    return value;
}

double toDouble(IBase* object, double defaultValue) {
    double value;
    tryToDouble(&value, object, defaultValue);
    return value;
}

}  // namespace kavu
