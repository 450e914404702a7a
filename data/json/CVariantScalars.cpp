/*
 * Gives the scalar JSON variants their text form and their copies: asString turns the held value
 * into plain text, through the number conversions for integers and doubles, and clone builds a new
 * variant of the same class from that value.
 */
#include "core/object/New.h"
#include "data/json/CVariantBoolean.h"
#include "data/json/CVariantDouble.h"
#include "data/json/CVariantInt64.h"
#include "data/json/CVariantNull.h"
#include "data/json/CVariantString.h"
#include "data/text/NumberConversion.h"

namespace kavu {

String CVariantInt64::asString() const {
    return int64ToString(m_value);
}

P<IVariant> CVariantInt64::clone() const {
    return New<CVariantInt64>(m_value);
}

String CVariantString::asString() const {
    return m_value;
}

P<IVariant> CVariantString::clone() const {
    return New<CVariantString>(m_value);
}

String CVariantDouble::asString() const {
    return doubleToString(m_value);
}

P<IVariant> CVariantDouble::clone() const {
    return New<CVariantDouble>(m_value);
}

String CVariantBoolean::asString() const {
    return String(m_value ? "true" : "false");
}

P<IVariant> CVariantBoolean::clone() const {
    return New<CVariantBoolean>(m_value);
}

String CVariantNull::asString() const {
    return String("null");
}

// A null has no value to pass on; its copy is simply another object.
P<IVariant> CVariantNull::clone() const {
    return New<CVariantNull>();
}

}  // namespace kavu
