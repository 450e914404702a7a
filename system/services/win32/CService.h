// CService: one Windows service, named at construction, controlled through the service control
// manager. Every step is written as a debug line ("CService::Start ...") with OutputDebugStringW.
// The Windows file system makes one for "ShellHWDetection".
#pragma once

#include <windows.h>
#include <winsvc.h>

#include "core/object/CObject.h"
#include "core/text/String.h"
#include "core/win32/CScopedServiceHandle.h"
#include "system/services/win32/IWin32Service.h"

namespace kavu {
namespace win32 {

class CService : public CObject, public virtual IWin32Service {
public:
    // The Windows calls the class makes; tests put recorded services and a clock of their own in
    // their place. Handles that the two open calls return are closed with CloseServiceHandle.
    struct Api {
        SC_HANDLE(WINAPI* openSCManager)(LPCWSTR machine, LPCWSTR database, DWORD access);
        SC_HANDLE(WINAPI* openService)(SC_HANDLE manager, LPCWSTR name, DWORD access);
        BOOL(WINAPI* queryServiceStatusEx)
        (SC_HANDLE service, SC_STATUS_TYPE level, BYTE* buffer, DWORD size, DWORD* needed);
        BOOL(WINAPI* startService)(SC_HANDLE service, DWORD argc, LPCWSTR* argv);
        BOOL(WINAPI* controlService)(SC_HANDLE service, DWORD control, SERVICE_STATUS* status);
        BOOL(WINAPI* enumDependentServices)
        (SC_HANDLE service, DWORD state, ENUM_SERVICE_STATUSW* services, DWORD size, DWORD* needed, DWORD* count);
        void(WINAPI* sleep)(DWORD milliseconds);
        DWORD(WINAPI* getTickCount)();
        void(WINAPI* outputDebugString)(LPCWSTR text);
    };

    // The calls of advapi32 and kernel32.
    static const Api& windowsApi();

    explicit CService(const String& name);
    CService(const String& name, const Api& api);

    bool Start() override;
    bool Stop() override;
    unsigned getState(bool wait, unsigned timeoutMs) override;
    int isRunning() override;
    int isStopped() override;
    unsigned getLastError() override { return m_lastError; }

    // The state of the open service: one query with noWait, else until it leaves a pending state
    // or more than timeoutMs (at least one second) have passed; then error 1053 and the last state
    // seen. The waits last a tenth of the wait hint, from one to ten seconds, and never past the
    // deadline; a state reached at the deadline counts.
    unsigned GetRealServiceState(SC_HANDLE service, bool noWait, unsigned timeoutMs);

private:
    // Opens the manager and the service with full access into the fields; false with a debug line.
    bool openService();
    void closeHandles();
    // Stops the active dependents, each within what is left of 30 s in all.
    bool stopDependentServices();
    // The status of the service; false (with the error, and a debug line) when it cannot be read.
    bool queryStatus(SC_HANDLE service, SERVICE_STATUS_PROCESS& status);
    void debug(const char* format, bool withName, const DWORD* number);

    String m_name;
    unsigned m_lastError;
    CScopedServiceHandle m_manager;
    CScopedServiceHandle m_service;
    Api m_api;
};

}  // namespace win32
}  // namespace kavu
