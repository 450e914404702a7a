// The one comparison that sorting uses: collections order their elements through it. Strings
// implement it by code point; other objects compare by their own rules.
#pragma once

#include "core/object/IBase.h"

namespace kavu {

// The order of these operations is part of the layout.
class IComparable : public virtual IBase {
public:
    // Negative, 0 or positive as this object orders before, with or after other.
    virtual int compareTo(IBase* other) const = 0;
};

}  // namespace kavu
