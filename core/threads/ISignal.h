// A manual-reset event shared between threads: once set it stays set and every waiter passes until it
// is reset. Thread objects report the end of their body with one.
#pragma once

#include <cstdint>

#include "core/object/IBase.h"

namespace kavu {

// The order of these operations is part of the layout.
class ISignal : public virtual IBase {
public:
    virtual void set() = 0;
    virtual void reset() = 0;
    // True when the signal is set; never waits.
    virtual bool poll() = 0;
    // Waits until the signal is set or the time is up; true when set. -1 waits without limit.
    virtual bool wait(int64_t milliseconds) = 0;
};

}  // namespace kavu
