// The allocation tracker bound to the global IAllocationTracker. It takes no lock: reports and list
// changes run on their callers' threads.
#pragma once

#include <cstdint>

#include "core/collections/TFrailArray.h"
#include "core/memory/IAllocationTracker.h"
#include "core/object/CObject.h"

namespace kavu {

class CAllocationTracker : public CObject, public virtual IAllocationTracker {
public:
    // Listeners run in the order they were added, each once per report; one added during a report
    // hears it, one removed before its turn does not, and removals never make another miss it.
    void allocated(int32_t bytes) override;
    void freed(int32_t bytes) override;
    void addListener(IAllocationTrackerListener* listener) override;
    void addOwnedListener(IAllocationTrackerListener* listener) override;
    bool removeListener(IAllocationTrackerListener* listener) override;

private:
    TFrailArray<IAllocationTrackerListener> m_listeners;
};

}  // namespace kavu
