// Told when an object it watches is being destroyed, so it can drop what it holds about that object.
// Callers of the framework implement it; the message window tells its destruct listeners.
#pragma once

#include "core/object/IBase.h"

namespace kavu {

// The order of these operations is part of the layout.
class IObjectDestructListener : public virtual IBase {
public:
    // The object is still whole, but no longer usable for anything but identification.
    virtual void onObjectDestruct(IBase* object) = 0;
};

}  // namespace kavu
