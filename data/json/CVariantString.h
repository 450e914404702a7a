// CVariantString: the variant of a text, the form of JSON strings.
#pragma once

#include "core/object/P.h"
#include "core/text/String.h"
#include "data/json/CVariant.h"

namespace kavu {

class CVariantString : public CVariant<String> {
public:
    explicit CVariantString(const String& value) : CVariant<String>(value) {}

    // The text itself, without quotes or escapes.
    String asString() const override;
    P<IVariant> clone() const override;
};

}  // namespace kavu
