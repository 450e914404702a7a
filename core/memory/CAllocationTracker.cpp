/*
 * Both kinds of report walk one listener array from its oldest entry, and that array also settles
 * ownership: an entry added as strong holds a reference, a plain one does not. Removal goes
 * through the same call for both kinds.
 */
#include "core/memory/CAllocationTracker.h"

namespace kavu {

void CAllocationTracker::allocated(int32_t bytes) {
    m_listeners.forEachOldestFirst([bytes](IAllocationTrackerListener* listener) { listener->allocated(bytes); });
}

void CAllocationTracker::freed(int32_t bytes) {
    m_listeners.forEachOldestFirst([bytes](IAllocationTrackerListener* listener) { listener->freed(bytes); });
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
