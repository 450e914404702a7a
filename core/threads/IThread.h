// A thread started by the thread manager: it runs a bound call and can be joined and reprioritised.
#pragma once

#include "core/object/IBase.h"

namespace kavu {

// The order of these operations is part of the layout.
class IThread : public virtual IBase {
public:
    // Waits until the body has returned; 0 waits without limit. Raises "timeout for thread join
    // reached" when the time is up first.
    virtual void join(int milliseconds) = 0;
    // Level 0 (idle) to 6 (time critical); 3 and any value outside 0 to 6 are normal.
    virtual void setPriority(int level) = 0;
};

}  // namespace kavu
