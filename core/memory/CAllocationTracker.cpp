#include "core/memory/CAllocationTracker.h"

namespace kavu {

void CAllocationTracker::allocated(int32_t bytes) {
    for (int i = 0; i < m_listeners.getCount(); ++i) {
        PFrail<IAllocationTrackerListener> listener = m_listeners.get(i);
        if (listener)
            listener->allocated(bytes);
    }
}

void CAllocationTracker::freed(int32_t bytes) {
    for (int i = 0; i < m_listeners.getCount(); ++i) {
        PFrail<IAllocationTrackerListener> listener = m_listeners.get(i);
        if (listener)
            listener->freed(bytes);
    }
}

void CAllocationTracker::addListener(IAllocationTrackerListener* listener) {
    m_listeners.add(listener);
}

void CAllocationTracker::addOwnedListener(IAllocationTrackerListener* listener) {
    m_listeners.addStrong(listener);
}

bool CAllocationTracker::removeListener(IAllocationTrackerListener* listener) {
    return m_listeners.remove(listener);
}

}  // namespace kavu
