// The process-wide relay of reports about large allocations (getGlobal<IAllocationTracker>). Code that
// allocates a big buffer of its own (the RGBA images) reports its size when it allocates and frees it;
// the tracker passes each report to its listeners, the oldest first.
#pragma once

#include <cstdint>

#include "core/memory/IAllocationTrackerListener.h"
#include "core/object/IBase.h"
#include "core/object/P.h"

namespace kavu {

// The order of these operations is part of the layout.
class IAllocationTracker : public virtual IBase {
public:
    virtual void allocated(int32_t bytes) = 0;
    virtual void freed(int32_t bytes) = 0;
    // Adds the listener without keeping it alive; it must be removed before it is destroyed.
    virtual void addListener(IAllocationTrackerListener* listener) = 0;
    // Adds the listener and holds a reference to it.
    virtual void addOwnedListener(IAllocationTrackerListener* listener) = 0;
    // Removes the first entry for the listener; true when there was one.
    virtual bool removeListener(IAllocationTrackerListener* listener) = 0;
};

template <class T>
P<T> createGlobal();
template <>
P<IAllocationTracker> createGlobal<IAllocationTracker>();

}  // namespace kavu
