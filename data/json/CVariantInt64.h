// CVariantInt64: the variant of a signed 64-bit integer, the form of JSON integers.
#pragma once

#include <cstdint>

#include "core/object/P.h"
#include "core/text/String.h"
#include "data/json/CVariant.h"

namespace kavu {

class CVariantInt64 : public CVariant<int64_t> {
public:
    explicit CVariantInt64(int64_t value) : CVariant<int64_t>(value) {}

    // Decimal, with "-" for negatives.
    String asString() const override;
    P<IVariant> clone() const override;
};

}  // namespace kavu
