// A lock that guards shared state; taken through CScopedLock. Locks of the framework are recursive:
// the thread that holds one may lock it again and unlocks it as often.
#pragma once

#include "core/object/IBase.h"

namespace kavu {

// The order of these operations is part of the layout.
class IMutex : public virtual IBase {
public:
    // Waits until the calling thread holds the lock.
    virtual void lock() = 0;
    // Gives up one hold.
    virtual void unlock() = 0;
    // True when the lock was taken; how long it may wait depends on the kind of lock.
    virtual bool tryLock(int milliseconds) = 0;
};

}  // namespace kavu
