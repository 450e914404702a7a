// IVariant: one JSON value in memory (null, integer, string, double, boolean, list or map). The JSON
// parser builds trees of them, the JSON printer writes them, and the JSON value store keeps its whole
// content as one map. The kind of a variant is its class: callers cast to CVariantMap, CVariantInt64...
#pragma once

#include "core/object/IBase.h"
#include "core/object/P.h"
#include "core/text/String.h"

namespace kavu {

// The order of these operations is part of the layout.
class IVariant : public virtual IBase {
public:
    // A text form for people: scalars without quotes, lists joined by ", ", maps as "Key: "/"Value: "
    // lines. Not JSON; the printer writes JSON.
    virtual String asString() const = 0;
    // A deep copy of the same class: no list or map is shared with this variant.
    virtual P<IVariant> clone() const = 0;
};

}  // namespace kavu
