#include "system/win32/CMessageWindow.h"

#include "core/errors/CError.h"
#include "core/errors/Localize.h"
#include "core/object/Cast.h"
#include "core/object/New.h"
#include "core/object/PFrail.h"

namespace kavu {
namespace win32 {

namespace {

// The module that holds this code: the library when the framework is linked into one, else the
// program. The class belongs to it, so it goes with it and a reloaded library registers afresh
// instead of finding a class whose procedure pointed into the unloaded copy.
HINSTANCE codeModule() {
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&codeModule), &module);
    return module;
}

// The thread that loaded this code, which is the one that unloads it as a rule: the windows made on
// it go with the library's globals at unload, on that thread.
const DWORD s_loadingThread = GetCurrentThreadId();

}  // namespace

CMessageWindow::CMessageWindow(HWND owner) : m_window(nullptr) {
    const String classNameText = String::toUTF16(s_windowClassName);
    const wchar_t* className = classNameText.wideChars();
    const HINSTANCE module = codeModule();
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = &windowProcedure;
    windowClass.hInstance = module;
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(5));
    windowClass.lpszClassName = className;
    // Fails while the class is registered already, which is the class wanted.
    RegisterClassW(&windowClass);
    m_window = CreateWindowExW(0, className, L"", WS_POPUP, 0, 0, 0, 0, owner, nullptr, module, nullptr);
    // The last window of the class on another thread may have unregistered it between the two calls.
    if (!m_window && GetLastError() == ERROR_CANNOT_FIND_WND_CLASS) {
        RegisterClassW(&windowClass);
        m_window = CreateWindowExW(0, className, L"", WS_POPUP, 0, 0, 0, 0, owner, nullptr, module, nullptr);
    }
    if (!m_window)
        throw CError(localize("kavu.gui.win32.CreateWindowError", "Error creating window."));
    if (GetCurrentThreadId() != s_loadingThread)
        m_codeReference.reset(CScopedModuleReferenceTraits::ofThisCode());
    SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

CMessageWindow::~CMessageWindow() {
    for (int i = m_destructListeners.getCount() - 1; i >= 0; --i) {
        if (i >= m_destructListeners.getCount())
            continue;
        PFrail<IObjectDestructListener> listener = m_destructListeners.get(i);
        if (listener)
            listener->onObjectDestruct(static_cast<IBase*>(this));
    }
    if (!m_window)
        return;
    HWND window = m_window;
    m_window = nullptr;
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    if (GetWindowThreadProcessId(window, nullptr) != GetCurrentThreadId()) {
        // DestroyWindow works only on the owning thread; its default procedure closes it there. The
        // window lives until then: a window of the loading thread holds no reference, and this may be
        // the library's unload on another thread, so its messages go straight to the default
        // procedure; a window of another thread keeps its code loaded for good.
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&DefWindowProcW));
        PostMessageW(window, WM_CLOSE, 0, 0);
        m_codeReference.detach();
        return;
    }
    DestroyWindow(window);
    // Fails while other windows of the class exist; the last one to go unregisters it.
    const String className = String::toUTF16(s_windowClassName);
    UnregisterClassW(className.wideChars(), codeModule());
}

P<CMessageWindow> CMessageWindow::create() {
    return New<CMessageWindow>(static_cast<HWND>(nullptr));
}

LRESULT CMessageWindow::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    for (int i = m_messageListeners.getCount() - 1; i >= 0; --i) {
        if (i >= m_messageListeners.getCount())
            continue;
        PFrail<IMessageListener> listener = m_messageListeners.get(i);
        if (listener)
            listener->onMessage(message, wParam, lParam);
    }
    return CallWindowProcW(&DefWindowProcW, m_window, message, wParam, lParam);
}

void CMessageWindow::addMessageListener(IMessageListener* listener) {
    m_messageListeners.add(listener);
}

bool CMessageWindow::removeMessageListener(IMessageListener* listener) {
    return m_messageListeners.remove(listener);
}

BOOL CMessageWindow::postMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // PostMessageW with no window posts to the calling thread instead, which nobody asked for.
    if (!m_window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    return PostMessageW(m_window, message, wParam, lParam);
}

CMessageWindow* CMessageWindow::fromHandle(HWND window) {
    if (!window || reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC)) != &windowProcedure)
        return nullptr;
    return reinterpret_cast<CMessageWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

void CMessageWindow::dispatch(const MSG& message) {
    // Held, so the error is still there to take when a handler released the window.
    P<CMessageWindow> target(fromHandle(message.hwnd));
    if (target)
        target->m_pendingError = nullptr;
    DispatchMessageW(&message);
    if (target && target->m_pendingError) {
        std::exception_ptr error = target->m_pendingError;
        target->m_pendingError = nullptr;
        std::rethrow_exception(error);
    }
}

LRESULT CALLBACK CMessageWindow::windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null while CreateWindowExW still runs, and once the object has let the window go.
    auto* object = reinterpret_cast<CMessageWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!object)
        return CallWindowProcW(&DefWindowProcW, window, message, wParam, lParam);
    // A listener may drop the last reference; the object stays whole until the message is handled.
    P<CMessageWindow> held(object);
    LRESULT result = 0;
    try {
        result = object->handleMessage(message, wParam, lParam);
    } catch (...) {
        // No C++ error may unwind through Windows' frames.
        if (!object->m_pendingError)
            object->m_pendingError = std::current_exception();
    }
    if (message == WM_NCDESTROY) {
        // Destroyed from outside (an owner window going, for one): the handle is dead from here on.
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        object->m_window = nullptr;
        object->m_codeReference.reset();
    }
    return result;
}

}  // namespace win32
}  // namespace kavu
