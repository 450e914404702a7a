// CVariantDouble: the variant of a 64-bit IEEE double, the form of JSON numbers that are not whole
// or too large for an integer.
#pragma once

#include "core/object/P.h"
#include "core/text/String.h"
#include "data/json/CVariant.h"

namespace kavu {

class CVariantDouble : public CVariant<double> {
public:
    explicit CVariantDouble(double value) : CVariant<double>(value) {}

    // The runtime's "%g" form (six significant digits) with "." as the decimal point.
    String asString() const override;
    P<IVariant> clone() const override;
};

}  // namespace kavu
