// CVariantBoolean: the variant of true or false, the form of the JSON literals true and false.
#pragma once

#include "core/object/P.h"
#include "core/text/String.h"
#include "data/json/CVariant.h"

namespace kavu {

class CVariantBoolean : public CVariant<bool> {
public:
    explicit CVariantBoolean(bool value) : CVariant<bool>(value) {}

    // "true" or "false".
    String asString() const override;
    P<IVariant> clone() const override;
};

}  // namespace kavu
