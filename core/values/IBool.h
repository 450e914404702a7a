// IBool: a truth value boxed as a framework object, so that it can be stored wherever objects are
// stored (value lists, arrays). The value list's typed setters make boxes; the typed reads (toInt,
// toDouble, ...) read them back whatever the exact box type.
#pragma once

#include <cstdint>

#include "core/object/IBase.h"

namespace kavu {

// The order of these operations is part of the layout.
class IBool : public virtual IBase {
public:
    virtual void setValue(bool value) = 0;
    virtual bool getValue() const = 0;
};

}  // namespace kavu
