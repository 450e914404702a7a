// Periodic work: a worker states how often it wants to run, and a worker manager runs it in its work
// steps. The system object's timer drives the only manager of the system.
#pragma once

#include <cstdint>

#include "core/object/IBase.h"

namespace kavu {

class IWorkerManager;

// The order of these operations is part of the layout.
class IWorker : public virtual IBase {
public:
    virtual void work() = 0;
    // The time of the last work step, in the time manager's milliseconds since 1900-01-01 UTC.
    virtual int64_t getLastWorkTime() = 0;
    // The wanted interval between work steps in milliseconds; 0 = no wish.
    virtual int getInterval() = 0;
    virtual void onAttached(IWorkerManager* manager) = 0;
    virtual bool onDetached(IWorkerManager* manager) = 0;
};

}  // namespace kavu
