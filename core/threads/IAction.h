// One deferred operation. Callers hand actions to the system object, which runs them on its own
// thread in its next work step, oldest first.
#pragma once

#include "core/object/IBase.h"

namespace kavu {

// The order of these operations is part of the layout.
class IAction : public virtual IBase {
public:
    virtual void run() = 0;
};

}  // namespace kavu
