// Receives the allocation reports that the global allocation tracker relays. Implemented by users of
// the framework that want to watch large buffers; no class of the framework implements it.
#pragma once

#include <cstdint>

#include "core/object/IBase.h"

namespace kavu {

// The order of these operations is part of the layout.
class IAllocationTrackerListener : public virtual IBase {
public:
    virtual void allocated(int32_t bytes) = 0;
    virtual void freed(int32_t bytes) = 0;
};

}  // namespace kavu
