// The system object's work loop: the worker manager and its work timer, the work step, the pumps of
// the thread's queue, queued actions, callbacks, work-loop listeners and quitting.

#include <exception>

#include "core/collections/CArray.h"
#include "core/errors/CInvalidArgError.h"
#include "core/globals/CGlobalObjFactory.h"
#include "core/object/Cast.h"
#include "core/object/PFrail.h"
#include "core/threads/CScopedLock.h"
#include "system/ITimeManager.h"
#include "system/win32/CSystem.h"

namespace kavu {
namespace win32 {

namespace {

// Marks a work step as running for its scope, also when an error leaves it.
class CWorkStepScope {
public:
    explicit CWorkStepScope(bool& running) : m_running(running) { m_running = true; }
    ~CWorkStepScope() { m_running = false; }
    CWorkStepScope(const CWorkStepScope&) = delete;
    CWorkStepScope& operator=(const CWorkStepScope&) = delete;

private:
    bool& m_running;
};

// Gives a held lock up for a scope and takes it again at its end, also when an error leaves it.
class CUnlockedScope {
public:
    explicit CUnlockedScope(const Mutex& mutex) : m_mutex(mutex.get()) { m_mutex->unlock(); }
    ~CUnlockedScope() { m_mutex->lock(); }
    CUnlockedScope(const CUnlockedScope&) = delete;
    CUnlockedScope& operator=(const CUnlockedScope&) = delete;

private:
    P<IMutex> m_mutex;
};

}  // namespace

int CSystem::workTimerIntervalOf(int workerInterval) {
    if (workerInterval == 0)
        return 100;
    return workerInterval < 20 ? 20 : workerInterval;
}

void CSystem::makeWorkTimer() {
    m_messageWindow = CMessageWindow::create();
    m_workTimer = CWindowTimer::create(m_messageWindow->getHandle());
    m_workTimer->addTimerListener(this);
    m_workTimer->setInterval(workTimerIntervalOf(m_interval));
    m_workTimer->start();
}

void CSystem::dropWorkTimer() {
    if (!m_workTimer)
        return;
    m_workTimer->stop();
    m_workTimer->removeTimerListener(this);
    m_workTimer = nullptr;
}

void CSystem::applyWorkTimerInterval() {
    if (m_workTimer)
        m_workTimer->setInterval(workTimerIntervalOf(m_interval));
}

P<CWindowTimer> CSystem::getWorkTimer() {
    CScopedLock lock(m_mutex);
    return m_workTimer;
}

P<CMessageWindow> CSystem::getMessageWindow() {
    CScopedLock lock(m_mutex);
    return m_messageWindow;
}

// The timer follows every change of the interval, not only those that workers report: a worker
// added with its interval set would otherwise run at the old pace.
void CSystem::addWorker(IWorker* worker) {
    CScopedLock lock(m_mutex);
    CWorkerManager::addWorker(worker);
    applyWorkTimerInterval();
}

void CSystem::addOwnedWorker(IWorker* worker) {
    CScopedLock lock(m_mutex);
    CWorkerManager::addOwnedWorker(worker);
    applyWorkTimerInterval();
}

void CSystem::removeWorker(IWorker* worker) {
    CScopedLock lock(m_mutex);
    CWorkerManager::removeWorker(worker);
    applyWorkTimerInterval();
}

void CSystem::updateInterval(IWorker* worker) {
    CScopedLock lock(m_mutex);
    CWorkerManager::updateInterval(worker);
    applyWorkTimerInterval();
}

void CSystem::work() {
    // Taken before the lock: making the time manager takes the global creation lock, which a creator
    // that registers with this object may hold while it waits for the system lock.
    const P<ITimeManager> time = getGlobal<ITimeManager>();
    CScopedLock lock(m_mutex);
    // A tick that this step's pump dispatches would start a step inside the step, and so on for as
    // long as ticks keep coming: steps do not nest.
    if (m_inWorkStep)
        return;
    CWorkStepScope step(m_inWorkStep);
    m_lastWorkTime = time->getTimeMs();
    for (int i = m_workers.getCount() - 1; i >= 0; --i) {
        if (i >= m_workers.getCount())
            continue;
        PFrail<IWorker> worker = m_workers.get(i);
        if (!worker)
            continue;
        CUnlockedScope unlocked(m_mutex);
        worker->work();
    }
    int activity = 0;
    {
        CUnlockedScope unlocked(m_mutex);
        // Bounded, so that messages posted as fast as they are handled cannot hold the step.
        for (int pumped = 0; pumped < kMaxMessagesPerStep; ++pumped) {
            const PumpResult result = pumpOneMessage();
            if (result == PumpResult::kNothing)
                break;
            ++activity;
            if (result == PumpResult::kQuit)
                break;
        }
    }
    m_lastWorkTime = time->getTimeMs();
    activity += runQueuedActions();
    if (activity > 0) {
        CUnlockedScope unlocked(m_mutex);
        callCallbacks();
    }
}

int CSystem::runQueuedActions() {
    // The step's actions are taken in one swap: those queued from now on, by these actions too, wait
    // for the next step. What an error left of the last step's actions runs first.
    if (m_takenActions) {
        P<IArray> actions;
        createArray(actions);
        for (int i = m_nextTakenAction; i < m_takenActions->getCount(); ++i)
            actions->add(m_takenActions->getAt(i));
        actions->addAll(m_actions);
        m_takenActions = actions;
        m_actions->clear();
    } else {
        m_takenActions = m_actions;
        createArray(m_actions);
    }
    m_nextTakenAction = 0;
    int ran = 0;
    while (m_nextTakenAction < m_takenActions->getCount()) {
        P<IBase> taken(m_takenActions->getAt(m_nextTakenAction));
        m_takenActions->set(m_nextTakenAction, nullptr);
        ++m_nextTakenAction;
        ++ran;
        if (IAction* action = cast<IAction>(taken.get())) {
            CUnlockedScope unlocked(m_mutex);
            action->run();
        }
    }
    m_takenActions = nullptr;
    return ran;
}

int64_t CSystem::getLastWorkTime() {
    CScopedLock lock(m_mutex);
    return m_lastWorkTime;
}

int CSystem::getInterval() {
    CScopedLock lock(m_mutex);
    return m_interval;
}

void CSystem::onAttached(IWorkerManager* manager) {
    CScopedLock lock(m_mutex);
    CWorkerManager::onAttached(manager);
}

bool CSystem::onDetached(IWorkerManager* manager) {
    CScopedLock lock(m_mutex);
    return CWorkerManager::onDetached(manager);
}

void CSystem::onTimer(CWindowTimer*) {
    static_cast<IWorker*>(this)->work();
}

CCallbackNode** CSystem::getCallbackList() {
    return &m_callbacks;
}

void CSystem::callCallbacks() {
    // Every node runs, even after one has failed, so that a failing node cannot starve those behind
    // it step after step; the first error leaves the step once all have run. The next node is read
    // after the call, so a callback may append nodes behind itself.
    std::exception_ptr firstError;
    for (CCallbackNode* node = m_callbacks; node; node = node->next) {
        try {
            node->delegate.invoke();
        } catch (...) {
            if (!firstError)
                firstError = std::current_exception();
        }
    }
    if (firstError)
        std::rethrow_exception(firstError);
}

void CSystem::clearCallbacks() {
    while (m_callbacks) {
        CCallbackNode* node = m_callbacks;
        m_callbacks = node->next;
        // Its delegate drops a strong target.
        delete node;
    }
}

bool CSystem::dispatchToHandlers(MSG* message) {
    for (int i = m_messageHandlers.getCount() - 1; i >= 0; --i) {
        if (i >= m_messageHandlers.getCount())
            continue;
        PFrail<IWin32SystemMessageHandler> handler = m_messageHandlers.get(i);
        if (handler && handler->handleMessage(message))
            return true;
    }
    return false;
}

void CSystem::handleTaken(MSG& message) {
    if (dispatchToHandlers(&message))
        return;
    TranslateMessage(&message);
    CMessageWindow::dispatch(message);
}

CSystem::PumpResult CSystem::pumpOneMessage() {
    MSG message;
    if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        return PumpResult::kNothing;
    if (message.message != WM_QUIT) {
        handleTaken(message);
        return PumpResult::kMessage;
    }
    quit();
    PostQuitMessage(static_cast<int>(message.wParam));
    handleTaken(message);
    return PumpResult::kQuit;
}

void CSystem::waitAndPumpMessage() {
    MSG message;
    const BOOL result = GetMessageW(&message, nullptr, 0, 0);
    if (result == -1)
        return;
    if (result == 0)
        PostQuitMessage(static_cast<int>(message.wParam));
    handleTaken(message);
    if (result == 0)
        quit();
}

void CSystem::runIdlePhase() {
    // Without the lock: a callback or listener may wait for a thread that calls this object, or run
    // a loop of its own while another thread quits. Both lists belong to this thread.
    callCallbacks();
    for (int i = 0; i < m_workLoopListeners.getCount(); ++i) {
        PFrail<IWorkLoopListener> listener = m_workLoopListeners.get(i);
        if (listener)
            listener->onWorkLoop();
    }
}

void CSystem::runWorkLoop() {
    CScopedLock lock(m_mutex);
    while (!m_quitting) {
        const bool mayBlock = !m_callbacks && m_workLoopListeners.getCount() == 0;
        CUnlockedScope unlocked(m_mutex);
        if (mayBlock) {
            waitAndPumpMessage();
        } else if (pumpOneMessage() == PumpResult::kNothing) {
            runIdlePhase();
            waitAndPumpMessage();
        }
    }
}

void CSystem::processNextMessage() {
    waitAndPumpMessage();
}

void CSystem::queueAction(IAction* action) {
    if (!action)
        throw CInvalidArgError(String("null action"), String("CSystem::queueAction"));
    CScopedLock lock(m_mutex);
    m_actions->add(action);
}

void CSystem::quit() {
    CScopedLock lock(m_mutex);
    m_quitting = true;
    if (m_messageWindow)
        m_messageWindow->postMessage(kWakeUpMessage, 0, 0);
}

bool CSystem::isQuitting() {
    CScopedLock lock(m_mutex);
    return m_quitting;
}

void CSystem::setExitCode(int code) {
    CScopedLock lock(m_mutex);
    m_exitCode = code;
}

int CSystem::getExitCode() {
    CScopedLock lock(m_mutex);
    return m_exitCode;
}

void CSystem::setWorkTimerEnabled(bool enabled) {
    CScopedLock lock(m_mutex);
    dropWorkTimer();
    m_messageWindow = nullptr;
    if (enabled)
        makeWorkTimer();
}

void CSystem::addWorkLoopListener(IWorkLoopListener* listener) {
    m_workLoopListeners.add(listener);
}

void CSystem::addOwnedWorkLoopListener(IWorkLoopListener* listener) {
    m_workLoopListeners.addStrong(listener);
}

bool CSystem::removeWorkLoopListener(IWorkLoopListener* listener) {
    return m_workLoopListeners.remove(listener);
}

}  // namespace win32
}  // namespace kavu
