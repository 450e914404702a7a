// CVariantNull: the variant of the JSON literal null.
#pragma once

#include "core/object/CObject.h"
#include "core/object/P.h"
#include "core/text/String.h"
#include "data/json/IVariant.h"

namespace kavu {

class CVariantNull : public CObject, public virtual IVariant {
public:
    // "null".
    String asString() const override;
    P<IVariant> clone() const override;
};

}  // namespace kavu
