/*
 * Reads, starts and stops one Windows service by sending a request and then polling its status.
 * Start and Stop first look at the state through getState, which uses short-lived handles of its
 * own. They then open full-access handles into m_manager and m_service, send the control request
 * and let GetRealServiceState poll until the state settles or 30 s pass. Once openService has
 * succeeded, those two fields stay open until closeHandles runs, so each later exit of Start and
 * Stop has to call it. Failures return false or 0; m_lastError is not reset by a success, so it
 * means something only after a failure.
 */
#include "system/services/win32/CService.h"

#include <algorithm>
#include <vector>

#include "data/text/CStringFormat.h"

namespace kavu {
namespace win32 {

namespace {

const unsigned kMinimumTimeout = 1000;
const unsigned kServiceTimeout = 30000;
// Bounds in milliseconds for a tenth of the wait hint: a hint of 3000 gives 300 and is raised to
// 1000, a hint of 200000 gives 20000 and is cut to 10000.
const DWORD kShortestWait = 1000;
const DWORD kLongestWait = 10000;
// The shortest poll of a dependent that gives no wait hint.
const DWORD kDependentPollFloor = 100;

// The pending states are left out, since the service is still on its way to one of these three. A
// value outside the three keeps GetRealServiceState polling until its deadline.
bool isSettled(DWORD state) {
    return state == SERVICE_STOPPED || state == SERVICE_RUNNING || state == SERVICE_PAUSED;
}

}  // namespace

const CService::Api& CService::windowsApi() {
    // Filled by position, so the entries must stay in the order of Api's fields. Being local, the
    // table is ready even for a CService made during static initialisation.
    static const Api api = {&OpenSCManagerW, &OpenServiceW,   &QueryServiceStatusEx,
                            &StartServiceW,  &ControlService, &EnumDependentServicesW,
                            &Sleep,          &GetTickCount,   &OutputDebugStringW};
    return api;
}

CService::CService(const String& name) : CService(name, windowsApi()) {}

// The table is copied into m_api, so the caller's one need not outlive the object. No handle is
// opened here.
CService::CService(const String& name, const Api& api) : m_name(name), m_lastError(0), m_api(api) {}

// The name is filled in before the number, so a format with both must have %s ahead of %d. The
// number comes as a pointer so that 0 can be printed while null means there is none.
void CService::debug(const char* format, bool withName, const DWORD* number) {
    CStringFormat line(format);
    if (withName)
        line.doString(m_name);
    if (number)
        line.doInt(static_cast<int>(*number), true);
    m_api.outputDebugString(line.getResult().toUTF16().wideChars());
}

void CService::closeHandles() {
    m_service.reset();
    m_manager.reset();
}

bool CService::queryStatus(SC_HANDLE service, SERVICE_STATUS_PROCESS& status) {
    DWORD needed = 0;
    ZeroMemory(&status, sizeof(status));
    if (m_api.queryServiceStatusEx(service, SC_STATUS_PROCESS_INFO, reinterpret_cast<BYTE*>(&status), sizeof(status),
                                   &needed))
        return true;
    // Read before anything else runs, because a later Windows call, such as the debug output, may
    // overwrite the thread's error code. The other failure branches keep the same order.
    const DWORD error = GetLastError();
    m_lastError = error;
    debug("CService::GetRealServiceState -> QueryServiceStatusEx failed (%d)\n", false, &error);
    return false;
}

// A return of 0 means that the status could not be read, which is unambiguous because the
// SERVICE_* states start at 1. After a timeout the pending state is returned instead, so callers
// compare the result with the state they want and not just with 0.
unsigned CService::GetRealServiceState(SC_HANDLE service, bool noWait, unsigned timeoutMs) {
    const DWORD start = m_api.getTickCount();
    const unsigned timeout = std::max(timeoutMs, kMinimumTimeout);
    if (!service || service == INVALID_HANDLE_VALUE) {
        m_lastError = ERROR_INVALID_HANDLE;
        debug("CService::GetRealServiceState -> invalid service handle\n", false, nullptr);
        return 0;
    }
    SERVICE_STATUS_PROCESS status;
    if (!queryStatus(service, status))
        return 0;
    DWORD state = status.dwCurrentState;
    if (noWait)
        return state;
    while (!isSettled(state)) {
        // Unsigned subtraction gives the right span even when the tick count wraps to 0 during the
        // wait.
        const DWORD elapsed = m_api.getTickCount() - start;
        if (elapsed >= timeout) {
            m_lastError = ERROR_SERVICE_REQUEST_TIMEOUT;
            const DWORD code = ERROR_SERVICE_REQUEST_TIMEOUT;
            debug("CService::GetRealServiceState -> QueryServiceStatusEx timed out (%d)\n", false, &code);
            // With a timeout of 30000 and a hint of 25000 the loop sleeps 2500 at a time; at 29000
            // elapsed only the remaining 1000 is slept. The check above keeps that remainder above
            // zero.
            return state;
        }
        // Never past the deadline, so the last query falls on it.
        const DWORD wait = std::min(std::min(std::max(status.dwWaitHint / 10, kShortestWait), kLongestWait),
                                    static_cast<DWORD>(timeout - elapsed));
        m_api.sleep(wait);
        if (!queryStatus(service, status))
            return 0;
        state = status.dwCurrentState;
    }
    return state;
}

unsigned CService::getState(bool wait, unsigned timeoutMs) {
    const unsigned timeout = std::max(timeoutMs, kMinimumTimeout);
    // Asks only for the right to connect and to query, so reading the state needs no full access,
    // and m_manager and m_service stay untouched.
    CScopedServiceHandle manager(m_api.openSCManager(nullptr, nullptr, SC_MANAGER_CONNECT));
    if (!manager.isValid()) {
        const DWORD error = GetLastError();
        m_lastError = error;
        debug("CService::getState -> OpenSCManager failed (%d)\n", false, &error);
        return 0;
    }
    CScopedServiceHandle service(m_api.openService(manager.get(), m_name.toUTF16().wideChars(), SERVICE_QUERY_STATUS));
    if (!service.isValid()) {
        const DWORD error = GetLastError();
        m_lastError = error;
        debug("CService::getState -> OpenService failed (%d)\n", false, &error);
        return 0;
    }
    const DWORD state = GetRealServiceState(service.get(), !wait, timeout);
    service.reset();
    manager.reset();
    debug("CService::getState (%s) -> Returned: %d\n", true, &state);
    return state;
}

// Takes a single query without waiting, so the timeout passed on has no effect. A service that is
// just stopping still gives 1.
int CService::isRunning() {
    const unsigned state = getState(false, kServiceTimeout);
    if (state == 0)
        return 0;
    return state == SERVICE_STOPPED ? 2 : 1;
}

int CService::isStopped() {
    const unsigned state = getState(false, kServiceTimeout);
    if (state == 0)
        return 0;
    return state == SERVICE_STOPPED ? 1 : 2;
}

// On success both handles are left open for the caller to close. On failure neither is, so callers
// may return at once.
bool CService::openService() {
    closeHandles();
    m_manager.reset(m_api.openSCManager(nullptr, nullptr, SC_MANAGER_ALL_ACCESS));
    if (!m_manager.isValid()) {
        const DWORD error = GetLastError();
        m_lastError = error;
        debug("CService::Start -> OpenSCManager failed (%d)\n", false, &error);
        return false;
    }
    m_service.reset(m_api.openService(m_manager.get(), m_name.toUTF16().wideChars(), SERVICE_ALL_ACCESS));
    if (!m_service.isValid()) {
        const DWORD error = GetLastError();
        m_lastError = error;
        debug("CService::Start -> OpenService failed (%d)\n", false, &error);
        m_manager.reset();
        return false;
    }
    return true;
}

bool CService::Start() {
    const unsigned current = getState(true, kServiceTimeout);
    if (current == SERVICE_RUNNING)
        return true;
    // A paused service is brought to a full stop first, because the start request below is sent
    // only to a stopped one. Stop closes the shared handles itself, so openService starts afresh.
    if (current == SERVICE_PAUSED && !Stop())
        return false;
    if (!openService())
        return false;
    // The state may have changed since getState, so it is read once more through the new handle,
    // without waiting. Even a pending state is turned down here.
    const unsigned before = GetRealServiceState(m_service.get(), true, kServiceTimeout);
    if (before == 0) {
        closeHandles();
        return false;
    }
    if (before != SERVICE_STOPPED) {
        m_lastError = ERROR_SERVICE_ALREADY_RUNNING;
        debug("CService::Start (%s) -> service already running\n", true, nullptr);
        closeHandles();
        return false;
    }
    if (!m_api.startService(m_service.get(), 0, nullptr)) {
        const DWORD error = GetLastError();
        m_lastError = error;
        debug("CService::Start (%s) -> can not start (%d)\n", true, &error);
        closeHandles();
        return false;
    }
    // StartService returns while the service may still be starting, so the outcome is known only
    // after this wait. A service that falls back to stopped also settles, and then counts as a
    // failure.
    const unsigned after = GetRealServiceState(m_service.get(), false, kServiceTimeout);
    closeHandles();
    if (after == SERVICE_RUNNING) {
        debug("CService::Start (%s) -> success\n", true, nullptr);
        return true;
    }
    m_lastError = ERROR_SERVICE_REQUEST_TIMEOUT;
    debug("CService::Start (%s) -> start wait timeout\n", true, nullptr);
    return false;
}

bool CService::Stop() {
    if (getState(true, kServiceTimeout) == SERVICE_STOPPED)
        return true;
    if (!openService())
        return false;
    // The result is not consulted: while a dependent still runs, Windows refuses the stop request
    // below, and that error is the one reported.
    stopDependentServices();
    SERVICE_STATUS status;
    ZeroMemory(&status, sizeof(status));
    if (!m_api.controlService(m_service.get(), SERVICE_CONTROL_STOP, &status)) {
        const DWORD error = GetLastError();
        m_lastError = error;
        debug("CService::Stop (%s) -> can not stop (%d)\n", true, &error);
        closeHandles();
        return false;
    }
    const unsigned after = GetRealServiceState(m_service.get(), false, kServiceTimeout);
    closeHandles();
    if (after == SERVICE_STOPPED) {
        debug("CService::Stop (%s) -> success\n", true, nullptr);
        return true;
    }
    m_lastError = ERROR_SERVICE_REQUEST_TIMEOUT;
    debug("CService::Stop (%s) -> stop wait timeout\n", true, nullptr);
    return false;
}

// Needs the handles from openService. The first failure ends the pass: dependents already stopped
// stay stopped and later ones are not asked.
bool CService::stopDependentServices() {
    const DWORD start = m_api.getTickCount();
    DWORD needed = 0;
    DWORD count = 0;
    // With no buffer this succeeds only when there are no active dependents; otherwise it fails
    // with ERROR_MORE_DATA and puts the bytes required in needed.
    if (m_api.enumDependentServices(m_service.get(), SERVICE_ACTIVE, nullptr, 0, &needed, &count))
        return true;
    if (GetLastError() != ERROR_MORE_DATA)
        return false;
    // Zero-filled 8-byte words keep the records aligned; the vector frees them on every way out.
    std::vector<ULONGLONG> buffer(needed / sizeof(ULONGLONG) + 1, 0);
    ENUM_SERVICE_STATUSW* dependents = reinterpret_cast<ENUM_SERVICE_STATUSW*>(buffer.data());
    if (!m_api.enumDependentServices(m_service.get(), SERVICE_ACTIVE, dependents, needed, &needed, &count))
        return false;
    // Limits the loop to whole records that fit the buffer, whatever count says. The service names
    // lie in the same buffer, so it has to outlive the loop.
    const DWORD capacity = static_cast<DWORD>(buffer.size() * sizeof(ULONGLONG) / sizeof(ENUM_SERVICE_STATUSW));
    for (DWORD i = 0; i < count && i < capacity; ++i) {
        CScopedServiceHandle dependent(
            m_api.openService(m_manager.get(), dependents[i].lpServiceName, SERVICE_STOP | SERVICE_QUERY_STATUS));
        if (!dependent.isValid())
            return false;
        SERVICE_STATUS stopStatus;
        if (!m_api.controlService(dependent.get(), SERVICE_CONTROL_STOP, &stopStatus))
            return false;
        SERVICE_STATUS_PROCESS status;
        if (!queryStatus(dependent.get(), status))
            return false;
        // Sleeps for the full wait hint, not a tenth of it. A hint of 5000 at 27000 elapsed sleeps
        // 3000, and the clock is not restarted for the next dependent.
        while (status.dwCurrentState != SERVICE_STOPPED) {
            const DWORD elapsed = m_api.getTickCount() - start;
            if (elapsed >= kServiceTimeout)
                return false;
            // The whole of it stays within the one budget of all dependents.
            m_api.sleep(std::min(std::max(status.dwWaitHint, kDependentPollFloor), kServiceTimeout - elapsed));
            if (!queryStatus(dependent.get(), status))
                return false;
        }
    }
    return true;
}

}  // namespace win32
}  // namespace kavu
