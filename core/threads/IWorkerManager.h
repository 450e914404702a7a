// A collection of workers run together at the greatest common divisor of their intervals. A manager
// is itself a worker, so managers nest: a manager added to another reports its interval changes up.
#pragma once

#include "core/threads/IWorker.h"

namespace kavu {

// The order of these operations is part of the layout.
class IWorkerManager : public virtual IWorker {
public:
    // Adds a worker without keeping it alive.
    virtual void addWorker(IWorker* worker) = 0;
    // Adds a worker and holds a reference to it.
    virtual void addOwnedWorker(IWorker* worker) = 0;
    virtual void removeWorker(IWorker* worker) = 0;
    // A worker's interval changed.
    virtual void updateInterval(IWorker* worker) = 0;
};

}  // namespace kavu
