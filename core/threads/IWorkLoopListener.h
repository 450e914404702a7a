// Told each time the system object's work loop runs out of messages, before it waits for the next
// one: idle work for callers that hand their thread to the loop.
#pragma once

#include "core/object/IBase.h"

namespace kavu {

// The order of these operations is part of the layout.
class IWorkLoopListener : public virtual IBase {
public:
    virtual void onWorkLoop() = 0;
};

}  // namespace kavu
