/*
 * Runs one Windows timer on a message window and passes its ticks to listeners. Starting, stopping
 * and handling a tick all discard WM_TIMER messages still queued. A new interval restarts a
 * running timer, directly on the window's thread or, from another thread, through a posted message
 * that handleMessage answers there.
 */
#include "system/win32/CWindowTimer.h"

#include "core/errors/CInvalidArgError.h"
#include "core/errors/Localize.h"
#include "core/object/New.h"
#include "core/object/PFrail.h"

namespace kavu {
namespace win32 {

CWindowTimer::CWindowTimer(HWND owner, int interval) : CMessageWindow(owner), m_interval(0), m_timerId(0) {
    // A negative interval throws out of the constructor.
    if (interval != 0)
        setInterval(interval);
}

CWindowTimer::~CWindowTimer() {
    stop();
}

P<CWindowTimer> CWindowTimer::create(HWND owner) {
    return New<CWindowTimer>(owner, 0);
}

void CWindowTimer::start() {
    stop();
    // SetTimer without a window would make a thread timer that nobody listens to.
    if (!m_window)
        return;
    m_timerId = SetTimer(m_window, kTimerId, static_cast<UINT>(m_interval), nullptr);
}

void CWindowTimer::stop() {
    if (m_timerId != 0) {
        // Without a window the timer went with it; KillTimer(NULL, ...) would hit a thread timer.
        if (m_window)
            KillTimer(m_window, m_timerId);
        m_timerId = 0;
    }
    dropQueuedTicks();
}

void CWindowTimer::setInterval(int interval) {
    if (interval < 0) {
        throw CInvalidArgError(
            localize("kavu.win32.CWindowTimer.IntervalGEZero", "window timer intervals have to be >=0"), null);
    }
    // Stored before the post, because start reads it when the window's thread takes the message.
    m_interval = interval;
    if (m_window && GetWindowThreadProcessId(m_window, nullptr) != GetCurrentThreadId()) {
        PostMessageW(m_window, kApplyIntervalMessage, 0, 0);
        return;
    }
    if (isRunning())
        start();
}

void CWindowTimer::addTimerListener(ITimerListener* listener) {
    m_timerListeners.add(listener);
}

bool CWindowTimer::removeTimerListener(ITimerListener* listener) {
    return m_timerListeners.remove(listener);
}

LRESULT CWindowTimer::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kApplyIntervalMessage) {
        // A timer stopped before the message arrives stays stopped; its next start uses the stored
        // interval.
        if (isRunning())
            start();
        return 0;
    }
    if (message != WM_TIMER)
        return CMessageWindow::handleMessage(message, wParam, lParam);
    if (m_timerId == 0 || wParam != m_timerId)
        return 0;
    dropQueuedTicks();
    for (int i = m_timerListeners.getCount() - 1; i >= 0; --i) {
        // onTimer may remove listeners. With three, i starts at 2; if that call leaves one, i = 1
        // is skipped and i = 0 still runs.
        if (i >= m_timerListeners.getCount())
            continue;
        PFrail<ITimerListener> listener = m_timerListeners.get(i);
        if (listener)
            listener->onTimer(this);
    }
    return 0;
}

void CWindowTimer::dropQueuedTicks() {
    if (!m_window)
        return;
    MSG message;
    // Removed messages are not dispatched, so they reach no listener.
    while (PeekMessageW(&message, m_window, WM_TIMER, WM_TIMER, PM_REMOVE)) {
    }
}

}  // namespace win32
}  // namespace kavu
