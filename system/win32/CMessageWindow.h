// A hidden window that exists only to receive messages on the thread that made it, handing each one
// to its listeners. The system object keeps one to be woken by posted messages, the window timer is
// one, and the Windows file system listens on one for device changes.
#pragma once

#include <windows.h>

#include <exception>

#include "core/collections/TFrailArray.h"
#include "core/object/CObject.h"
#include "core/object/IBase.h"
#include "core/object/IObjectDestructListener.h"
#include "core/object/P.h"
#include "core/text/String.h"
#include "core/win32/CScopedModuleReference.h"

namespace kavu {
namespace win32 {

class CMessageWindow : public CObject {
public:
    // The order of these operations is part of the layout.
    class IMessageListener : public virtual IBase {
    public:
        // Sees every message; it can neither consume it nor change its result.
        virtual void onMessage(UINT message, WPARAM wParam, LPARAM lParam) = 0;
    };

    // "kavu.win32.CMessageWindow.WindowClass", built when the library loads.
    static const String s_windowClassName;

    // Makes the window, owned by owner (which may be null), on the calling thread. CError "Error
    // creating window." when Windows makes none.
    explicit CMessageWindow(HWND owner);
    // Tells the destruct listeners, then destroys the window. Only the owning thread can destroy it:
    // from any other thread the window is asked to close, which its own thread does when it pumps.
    ~CMessageWindow() override;
    CMessageWindow(const CMessageWindow&) = delete;
    CMessageWindow& operator=(const CMessageWindow&) = delete;

    // A new window without an owner.
    static P<CMessageWindow> create();

    // Every message of the window: the listeners, newest first, then the default window procedure,
    // whose result is returned.
    virtual LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    // Listeners are held without a reference: remove them before they die.
    void addMessageListener(IMessageListener* listener);
    bool removeMessageListener(IMessageListener* listener);

    // PostMessageW to the window; any thread may call it. FALSE once the window is gone.
    BOOL postMessage(UINT message, WPARAM wParam, LPARAM lParam);

    // Null once the window is gone.
    HWND getHandle() const { return m_window; }

    // DispatchMessageW for a message taken from the queue. An error that a window of this class
    // raised while handling it cannot pass through Windows' own frames: the window procedure keeps
    // it, and this rethrows it once DispatchMessageW has returned. The framework's pumps dispatch
    // through here; a host's own loop simply drops such an error.
    static void dispatch(const MSG& message);

protected:
    HWND m_window;
    TFrailArray<IMessageListener> m_messageListeners;
    // Nothing public adds to it; subclasses that need to announce their end use it.
    TFrailArray<IObjectDestructListener> m_destructListeners;

private:
    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // The window object behind a handle of this class in this process, or null.
    static CMessageWindow* fromHandle(HWND window);

    // The first error raised while the window handled a message, until dispatch takes it.
    std::exception_ptr m_pendingError;
    // Held by a window made on a thread other than the one that loaded this code: while it lives,
    // the library that holds its window procedure stays loaded, whichever thread unloads it.
    CScopedModuleReference m_codeReference;
};

}  // namespace win32
}  // namespace kavu
