// The worker manager: runs every worker, newest first, in each work step, and keeps the interval that
// serves them all (the greatest common divisor of their intervals). A base of the system object,
// which drives it from its timer and guards it with its own lock; the manager takes no lock.
#pragma once

#include <cstdint>

#include "core/collections/TFrailArray.h"
#include "core/object/CObject.h"
#include "core/threads/IWorkerManager.h"

namespace kavu {

class CWorkerManager : public CObject, public virtual IWorkerManager {
public:
    CWorkerManager();
    // Tells every worker, the newest first, that it is detached.
    ~CWorkerManager() override;
    CWorkerManager(const CWorkerManager&) = delete;
    CWorkerManager& operator=(const CWorkerManager&) = delete;

    // A worker manager that contains this one, directly or through others, raises CInvalidArgError.
    void addWorker(IWorker* worker) override;
    void addOwnedWorker(IWorker* worker) override;
    // Tells the worker first, then removes its first entry; a worker not in the list is still told.
    void removeWorker(IWorker* worker) override;
    void updateInterval(IWorker* worker) override;

    // Stamps the step with the global time manager's time, then runs every worker from the newest to
    // the oldest, each once; a worker may remove itself or others during its step, and one removed
    // before its turn does not run.
    void work() override;
    int64_t getLastWorkTime() override;
    int getInterval() override;
    void onAttached(IWorkerManager* manager) override;
    bool onDetached(IWorkerManager* manager) override;

    // Recomputes the interval from the workers' intervals and tells the parents, the newest first.
    virtual void computeInterval();

    int getWorkerCount() const { return m_workers.getCount(); }

protected:
    // Raises CInvalidArgError when worker is this manager or one above it.
    void refuseCycle(IWorker* worker);

    TFrailArray<IWorker> m_workers;
    int m_interval = 0;
    int64_t m_lastWorkTime = 0;
    TFrailArray<IWorkerManager> m_parents;
};

}  // namespace kavu
