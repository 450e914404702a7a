/*
 * Folds the intervals of a set of workers into one and passes it up through the managers above, so
 * that one timer can drive a whole tree. Adding, removing or updating a worker ends in
 * computeInterval, which calls updateInterval on the parents and so repeats the computation level
 * by level. That climb ends because refuseCycle keeps loops out of the parent links, which
 * onAttached and onDetached maintain.
 */
#include "core/threads/CWorkerManager.h"

#include <algorithm>
#include <typeinfo>
#include <vector>

#include "core/errors/CInvalidArgError.h"
#include "core/globals/CGlobalObjFactory.h"
#include "core/values/Gcd.h"
#include "system/ITimeManager.h"

namespace kavu {

CWorkerManager::CWorkerManager() = default;

CWorkerManager::~CWorkerManager() {
    m_workers.forEachNewestFirst([this](IWorker* worker) { worker->onDetached(this); });
    m_interval = 0;
}

void CWorkerManager::refuseCycle(IWorker* worker) {
    IWorkerManager* added = dynamic_cast<IWorkerManager*>(worker);
    if (!added)
        return;
    // This manager and every manager above it, through the parents each one knows.
    std::vector<CWorkerManager*> pending{this};
    std::vector<CWorkerManager*> seen;
    while (!pending.empty()) {
        CWorkerManager* manager = pending.back();
        pending.pop_back();
        // Adding it would close a cycle, and every interval change or work step would run round it.
        if (static_cast<IWorkerManager*>(manager) == added)
            throw CInvalidArgError(String("worker"), String("CWorkerManager::addWorker"), this, &typeid(*this));
        // Two paths can lead up to the same manager; its parents are followed once.
        if (std::find(seen.begin(), seen.end(), manager) != seen.end())
            continue;
        seen.push_back(manager);
        for (int i = 0; i < manager->m_parents.getCount(); ++i) {
            PFrail<IWorkerManager> parent = manager->m_parents.get(i);
            // The climb stops at a parent of another class, whose own parents can't be read here.
            if (CWorkerManager* above = dynamic_cast<CWorkerManager*>(parent.get()))
                pending.push_back(above);
        }
    }
}

void CWorkerManager::addWorker(IWorker* worker) {
    // Checked before the list changes, so a refused worker leaves the manager as it was.
    refuseCycle(worker);
    m_workers.add(worker);
    computeInterval();
    worker->onAttached(this);
}

void CWorkerManager::addOwnedWorker(IWorker* worker) {
    refuseCycle(worker);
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
        // A worker that is gone counts as one without a wish; if none has a wish, the interval
        // stays 0.
        const int interval = worker ? worker->getInterval() : 0;
        if (interval == 0)
            continue;
        // Intervals 40, 60 and 25 give 40, then 20, then 5.
        m_interval = m_interval == 0 ? interval : gcd(interval, m_interval);
        // Nothing can divide below 1 ms; a negative wish counts as the shortest.
        if (m_interval <= 1) {
            m_interval = 1;
            break;
        }
    }
    m_parents.forEachNewestFirst([this](IWorkerManager* parent) { parent->updateInterval(this); });
}

void CWorkerManager::work() {
    // Stamped before the workers run, so they already see this step's time.
    m_lastWorkTime = getGlobal<ITimeManager>()->getTimeMs();
    m_workers.forEachNewestFirst([](IWorker* worker) { worker->work(); });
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
