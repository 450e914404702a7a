#include "core/threads/CWorkerManager.h"

#include "core/globals/CGlobalObjFactory.h"
#include "core/values/Gcd.h"
#include "system/ITimeManager.h"

namespace kavu {

CWorkerManager::CWorkerManager() = default;

CWorkerManager::~CWorkerManager() {
    for (int i = m_workers.getCount() - 1; i >= 0; --i) {
        if (i >= m_workers.getCount())
            continue;
        PFrail<IWorker> worker = m_workers.get(i);
        if (worker)
            worker->onDetached(this);
    }
    m_interval = 0;
}

void CWorkerManager::addWorker(IWorker* worker) {
    m_workers.add(worker);
    computeInterval();
    worker->onAttached(this);
}

void CWorkerManager::addOwnedWorker(IWorker* worker) {
    m_workers.addStrong(worker);
    computeInterval();
    worker->onAttached(this);
}

void CWorkerManager::removeWorker(IWorker* worker) {
    // Held for the call, so an owned worker outlives its own removal.
    P<IWorker> held(worker);
    worker->onDetached(this);
    m_workers.remove(worker);
    computeInterval();
}

void CWorkerManager::updateInterval(IWorker*) {
    computeInterval();
}

void CWorkerManager::computeInterval() {
    m_interval = 0;
    for (int i = 0; i < m_workers.getCount(); ++i) {
        PFrail<IWorker> worker = m_workers.get(i);
        const int interval = worker ? worker->getInterval() : 0;
        if (interval == 0)
            continue;
        m_interval = m_interval == 0 ? interval : gcd(interval, m_interval);
        // Nothing can divide below 1 ms; a negative wish counts as the shortest.
        if (m_interval <= 1) {
            m_interval = 1;
            break;
        }
    }
    for (int i = m_parents.getCount() - 1; i >= 0; --i) {
        if (i >= m_parents.getCount())
            continue;
        PFrail<IWorkerManager> parent = m_parents.get(i);
        if (parent)
            parent->updateInterval(this);
    }
}

void CWorkerManager::work() {
    m_lastWorkTime = getGlobal<ITimeManager>()->getTimeMs();
    for (int i = m_workers.getCount() - 1; i >= 0; --i) {
        if (i >= m_workers.getCount())
            continue;
        PFrail<IWorker> worker = m_workers.get(i);
        if (worker)
            worker->work();
    }
}

int64_t CWorkerManager::getLastWorkTime() {
    return m_lastWorkTime;
}

int CWorkerManager::getInterval() {
    return m_interval;
}

void CWorkerManager::onAttached(IWorkerManager* manager) {
    m_parents.add(manager);
}

bool CWorkerManager::onDetached(IWorkerManager* manager) {
    return m_parents.remove(manager);
}

}  // namespace kavu
