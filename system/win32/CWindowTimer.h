// A message window that owns one Windows timer and calls its listeners on each tick, on the window's
// thread. The system object runs its work step from these ticks. Ticks are WM_TIMER messages: they
// arrive only while the thread pumps, and ticks that piled up meanwhile collapse into one.
#pragma once

#include <windows.h>

#include <atomic>

#include "core/collections/TFrailArray.h"
#include "core/object/IBase.h"
#include "core/object/P.h"
#include "system/win32/CMessageWindow.h"

namespace kavu {
namespace win32 {

class CWindowTimer : public CMessageWindow {
public:
    // The order of these operations is part of the layout.
    class ITimerListener : public virtual IBase {
    public:
        virtual void onTimer(CWindowTimer* timer) = 0;
    };

    // The identifier this class always passes to SetTimer.
    static const UINT_PTR kTimerId = 17;
    // Posted to the timer's own window by setInterval on another thread: SetTimer and KillTimer on
    // a window work only on the thread that owns it, which applies the interval when it takes this.
    static const UINT kApplyIntervalMessage = WM_USER + 335;

    // The window with that owner; an interval of 0 sets none. The timer is not started.
    CWindowTimer(HWND owner, int interval);
    ~CWindowTimer() override;

    // A new, stopped timer without an interval.
    static P<CWindowTimer> create(HWND owner);

    // Restarts: the running Windows timer and its queued ticks go first. A failing SetTimer, or a
    // window that is gone, leaves the timer stopped.
    void start();
    // Kills the Windows timer and drops the ticks already queued.
    void stop();
    // CInvalidArgError for a negative interval, which leaves the interval as it was. 0 asks Windows
    // for its shortest interval. A running timer goes on at the new interval; a stopped one stays so.
    // On a thread other than the window's, the interval is stored and the window's thread restarts
    // the timer when it takes kApplyIntervalMessage from its queue.
    void setInterval(int interval);
    int getInterval() const { return m_interval; }
    // False once the window is gone: Windows has killed its timers with it.
    bool isRunning() const { return m_timerId != 0 && m_window; }

    // Listeners are held without a reference and called newest first.
    void addTimerListener(ITimerListener* listener);
    bool removeTimerListener(ITimerListener* listener);

    // Every WM_TIMER ends here with 0; only one of this timer's is a tick. Other messages go to the
    // window's own handling.
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void dropQueuedTicks();

    // Written by any thread that sets the interval, read by the window's thread.
    std::atomic<int> m_interval;
    UINT_PTR m_timerId;
    TFrailArray<ITimerListener> m_timerListeners;
};

}  // namespace win32
}  // namespace kavu
