// An icon: a small picture named by an icon URI. Drawing contexts draw it; the icon factory makes it.
#pragma once

#include "core/object/IBase.h"
#include "core/values/CSize.h"

namespace kavu {

// The order of these operations is part of the layout.
class IIcon : public virtual IBase {
public:
    // In pixels.
    virtual CSize getSize() const = 0;
};

}  // namespace kavu
