// One operating-system thread-local slot holding a pointer per thread. The thread-local storage
// manager keeps each thread's node in one.
#pragma once

#include "core/object/IBase.h"

namespace kavu {

// The order of these operations is part of the layout.
class ISimpleThreadLocalStorage : public virtual IBase {
public:
    virtual void setValue(void* value) = 0;
    // Null for a thread that never set one.
    virtual void* getValue() = 0;
};

}  // namespace kavu
