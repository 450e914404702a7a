// The question a long stream operation asks between its steps: whether its caller wants it to stop.
// The stream copies (copyTo, copyFrom) and the look-ahead search of the peekable stream take one.
#pragma once

#include "core/object/IBase.h"

namespace kavu {

// The order of these operations is part of the layout.
class ICancellation : public virtual IBase {
public:
    // True once the operation is to stop; asked before each step.
    virtual bool isCancelled() = 0;
};

}  // namespace kavu
