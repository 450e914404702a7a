/*
 * Tests how CService starts, stops and waits for Windows services, first against recorded services
 * and then against a real one. The recorded part hands CService a table of functions shaped like
 * the Win32 calls, which find their data through one global pointer that the fixture sets for the
 * length of a test. Status queries step a service through its list of states, and a sleep advances
 * a counter instead of waiting, so exact sleeps and a 30 second timeout can be checked at once.
 * The real part registers a copy of the kavuservice program, drives it through CService and
 * removes it again.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "core/object/New.h"
#include "core/win32/CScopedServiceHandle.h"
#include "system/services/win32/CService.h"
#include "tests/support/BuiltProgram.h"
#include "tests/support/TempFolder.h"

namespace kavu {
namespace win32 {
namespace {

// Recorded services behind the seam: each one walks through its list of states, one per status
// query, and stays in the last. Time passes only in sleep.
struct RecordedService {
    // Must hold at least one state when a status query comes: the last index is computed as size()
    // - 1, which wraps for an empty list.
    std::vector<DWORD> states;
    size_t next = 0;
    DWORD waitHint = 0;
    std::vector<std::wstring> dependents;
    // The states it walks through once it is told to start or to stop.
    std::vector<DWORD> afterStart;
    std::vector<DWORD> afterStop;
    int starts = 0;
    int stops = 0;

    // Gives the state for one query and steps on. With two states the queries read index 0, then
    // 1, then 1 again, because next stops at size() and the last entry is repeated.
    DWORD current() {
        const DWORD state = states[next < states.size() ? next : states.size() - 1];
        if (next < states.size())
            ++next;
        return state;
    }
};

struct Recorded {
    std::map<std::wstring, RecordedService> services;
    // Keyed by the handle value, so an entry is overwritten when the service manager gives out a
    // closed value again.
    std::map<SC_HANDLE, std::wstring> handles;
    std::vector<CScopedServiceHandle> opened;
    DWORD now = 5000;
    std::vector<DWORD> sleeps;
    std::vector<std::string> lines;
    bool enumStubbed = false;
    std::vector<std::wstring> names;
};

// The Api functions take no context argument, so they reach the data of the current test through
// this pointer. It is null while no CServiceSeamTest exists.
Recorded* g_recorded = nullptr;

// Real handles of the service control manager stand in for every handle, so that the scope
// objects close what they hold; the map tells which recorded service each one means.
SC_HANDLE realHandle(const std::wstring& name) {
    CScopedServiceHandle handle(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT));
    SC_HANDLE value = handle.get();
    // One more handle of the test's own: a value that the code closes may come back as one of these.
    g_recorded->opened.emplace_back(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT));
    g_recorded->handles[value] = name;
    // The caller takes over the handle and the duty to close it; without detach the scope object
    // would close it on return.
    return handle.detach();
}

SC_HANDLE WINAPI openManager(LPCWSTR, LPCWSTR, DWORD) {
    return realHandle(L"");
}

SC_HANDLE WINAPI openService(SC_HANDLE, LPCWSTR name, DWORD) {
    // An unknown name fails as the real call does. count() is used because operator[] would add
    // the name to the map.
    if (!g_recorded->services.count(name)) {
        SetLastError(ERROR_SERVICE_DOES_NOT_EXIST);
        return nullptr;
    }
    return realHandle(name);
}

// Both lookups use operator[], so an unrecorded handle or name would be added with an empty state
// list. The handle therefore has to be one that openService returned.
RecordedService& serviceOf(SC_HANDLE handle) {
    return g_recorded->services[g_recorded->handles[handle]];
}

BOOL WINAPI queryStatus(SC_HANDLE handle, SC_STATUS_TYPE, BYTE* buffer, DWORD size, DWORD*) {
    EXPECT_EQ(sizeof(SERVICE_STATUS_PROCESS), size);
    RecordedService& service = serviceOf(handle);
    SERVICE_STATUS_PROCESS* status = reinterpret_cast<SERVICE_STATUS_PROCESS*>(buffer);
    ZeroMemory(status, sizeof(*status));
    // Each query uses up one state, so the number of queries CService makes decides which state it
    // sees.
    status->dwCurrentState = service.current();
    status->dwWaitHint = service.waitHint;
    return TRUE;
}

BOOL WINAPI startService(SC_HANDLE handle, DWORD, LPCWSTR*) {
    RecordedService& service = serviceOf(handle);
    ++service.starts;
    // Replaces the old list and rewinds it, so the next query reports the first state of
    // afterStart.
    service.states = service.afterStart;
    service.next = 0;
    return TRUE;
}

BOOL WINAPI controlService(SC_HANDLE handle, DWORD control, SERVICE_STATUS*) {
    EXPECT_EQ(static_cast<DWORD>(SERVICE_CONTROL_STOP), control);
    RecordedService& service = serviceOf(handle);
    ++service.stops;
    service.states = service.afterStop;
    service.next = 0;
    return TRUE;
}

// Follows the two-call pattern: without a large enough buffer the call fails with ERROR_MORE_DATA
// and the size needed, and a second call with that size gets the entries. Two dependents need 2 *
// sizeof(ENUM_SERVICE_STATUSW) bytes; a service without dependents succeeds at once with a count
// of 0.
BOOL WINAPI enumDependents(SC_HANDLE handle, DWORD, ENUM_SERVICE_STATUSW* buffer, DWORD size, DWORD* needed,
                           DWORD* count) {
    RecordedService& service = serviceOf(handle);
    *count = 0;
    if (service.dependents.empty())
        return TRUE;
    const DWORD bytes = static_cast<DWORD>(service.dependents.size() * sizeof(ENUM_SERVICE_STATUSW));
    *needed = bytes;
    if (!buffer || size < bytes) {
        SetLastError(ERROR_MORE_DATA);
        return FALSE;
    }
    // The entries point into this copy, so their names last until the next enumeration that fills
    // a buffer.
    g_recorded->names = service.dependents;
    for (size_t i = 0; i < service.dependents.size(); ++i)
        buffer[i].lpServiceName = &g_recorded->names[i][0];
    *count = static_cast<DWORD>(service.dependents.size());
    return TRUE;
}

// Advances the clock that tickCount reads, so a loop that sleeps towards a deadline ends without
// real time passing.
void WINAPI sleep(DWORD milliseconds) {
    g_recorded->sleeps.push_back(milliseconds);
    g_recorded->now += milliseconds;
}

DWORD WINAPI tickCount() {
    return g_recorded->now;
}

void WINAPI debugLine(LPCWSTR text) {
    std::string line;
    // The cast keeps one byte of each character, which is exact for the ASCII names and messages
    // of these tests.
    for (const wchar_t* c = text; *c; ++c)
        line += static_cast<char>(*c);
    g_recorded->lines.push_back(line);
}

// Filled by position, so the order has to follow the fields of CService::Api.
const CService::Api kRecordedApi = {&openManager,    &openService, &queryStatus, &startService, &controlService,
                                    &enumDependents, &sleep,       &tickCount,   &debugLine};

class CServiceSeamTest : public ::testing::Test {
protected:
    // m_recorded is already constructed when this body runs, and the destructor clears the pointer
    // before m_recorded is destroyed.
    CServiceSeamTest() { g_recorded = &m_recorded; }
    ~CServiceSeamTest() override { g_recorded = nullptr; }

    P<CService> service(const wchar_t* name) { return New<CService>(String(name), kRecordedApi); }
    DWORD slept() const {
        DWORD total = 0;
        for (DWORD s : m_recorded.sleeps)
            total += s;
        return total;
    }

    Recorded m_recorded;
};

TEST_F(CServiceSeamTest, StartOfARunningServiceOnlyReadsItsState) {
    m_recorded.services[L"svc"].states = {SERVICE_RUNNING};
    EXPECT_TRUE(service(L"svc")->Start());
    // 4 is SERVICE_RUNNING. The log holds this one line, so Start returned after a single state
    // read and without a success line.
    EXPECT_EQ((std::vector<std::string>{"CService::getState (svc) -> Returned: 4\n"}), m_recorded.lines);
    EXPECT_EQ(0, m_recorded.services[L"svc"].starts);
}

TEST_F(CServiceSeamTest, StartWaitsThroughStartPending) {
    RecordedService& svc = m_recorded.services[L"svc"];
    svc.states = {SERVICE_STOPPED};
    svc.afterStart = {SERVICE_START_PENDING, SERVICE_START_PENDING, SERVICE_RUNNING};
    svc.waitHint = 20000;
    EXPECT_TRUE(service(L"svc")->Start());
    EXPECT_EQ(1, svc.starts);
    // Each sleep is a tenth of the wait hint: 20000 / 10 = 2000. The two pending states cost one
    // sleep each, and the query after the second finds RUNNING.
    EXPECT_EQ((std::vector<DWORD>{2000, 2000}), m_recorded.sleeps);
    EXPECT_EQ("CService::Start (svc) -> success\n", m_recorded.lines.back());
}

TEST_F(CServiceSeamTest, PausedServiceIsStoppedThenStarted) {
    RecordedService& svc = m_recorded.services[L"svc"];
    svc.states = {SERVICE_PAUSED, SERVICE_PAUSED};
    svc.afterStop = {SERVICE_STOP_PENDING, SERVICE_STOPPED};
    svc.afterStart = {SERVICE_RUNNING};
    EXPECT_TRUE(service(L"svc")->Start());
    // A paused service is taken through a full stop: it goes from PAUSED to STOP_PENDING and
    // STOPPED, and the start then switches it to afterStart.
    EXPECT_EQ(1, svc.stops);
    EXPECT_EQ(1, svc.starts);
}

TEST_F(CServiceSeamTest, PendingStatesAndMissingServices) {
    m_recorded.services[L"pending"].states = {SERVICE_START_PENDING};
    P<CService> pending = service(L"pending");
    // The answers are three-valued: 1 for yes, 2 for no and 0 when the state could not be read. A
    // pending start and a paused service both count as running.
    EXPECT_EQ(1, pending->isRunning());
    EXPECT_EQ(2, pending->isStopped());
    m_recorded.services[L"paused"].states = {SERVICE_PAUSED};
    EXPECT_EQ(1, service(L"paused")->isRunning());
    m_recorded.services[L"stopped"].states = {SERVICE_STOPPED};
    EXPECT_EQ(2, service(L"stopped")->isRunning());
    EXPECT_EQ(1, service(L"stopped")->isStopped());

    P<CService> missing = service(L"missing");
    EXPECT_EQ(0, missing->isRunning());
    EXPECT_EQ(static_cast<unsigned>(ERROR_SERVICE_DOES_NOT_EXIST), missing->getLastError());
    // 1060 is ERROR_SERVICE_DOES_NOT_EXIST. Lines about a failed open leave out the service name
    // that the other lines carry.
    EXPECT_EQ("CService::getState -> OpenService failed (1060)\n", m_recorded.lines.back());
    EXPECT_FALSE(missing->Start());
    EXPECT_EQ("CService::Start -> OpenService failed (1060)\n", m_recorded.lines.back());
}

TEST_F(CServiceSeamTest, WaitsStayWithinTheTimeoutWhateverTheHint) {
    const struct {
        DWORD hint;
        unsigned timeout;
        std::vector<DWORD> sleeps;
    } cases[] = {
        // A timeout below one second is raised to it; no hint polls every second.
        {0, 0, {1000}},
        {500000, 30000, {10000, 10000, 10000}},
        {15000, 4000, {1500, 1500, 1000}},
    };
    // A sleep is a tenth of the hint, held to 10000 ms and to what is left of the timeout. The
    // hint 500000 would give 50000 and is cut to 10000, three times within 30000. The hint 15000
    // gives 1500 twice, and the last sleep is 4000 - 3000 = 1000.
    for (const auto& c : cases) {
        m_recorded.sleeps.clear();
        RecordedService& svc = m_recorded.services[L"slow"];
        // Gives each case a fresh record; next would otherwise stay where the previous case left
        // it.
        svc = RecordedService();
        svc.states = {SERVICE_START_PENDING};
        svc.waitHint = c.hint;
        P<CService> slow = service(L"slow");
        EXPECT_EQ(static_cast<unsigned>(SERVICE_START_PENDING), slow->getState(true, c.timeout)) << c.hint;
        EXPECT_EQ(c.sleeps, m_recorded.sleeps) << c.hint;
        // 1053 is ERROR_SERVICE_REQUEST_TIMEOUT. It is the sign of a timeout, since getState
        // itself returns the pending state it last saw.
        EXPECT_EQ(1053u, slow->getLastError());
    }
}

TEST_F(CServiceSeamTest, StateReachedAtTheDeadlineCounts) {
    RecordedService& svc = m_recorded.services[L"svc"];
    svc.states = {SERVICE_START_PENDING, SERVICE_START_PENDING, SERVICE_RUNNING};
    svc.waitHint = 10000;
    P<CService> s = service(L"svc");
    EXPECT_EQ(static_cast<unsigned>(SERVICE_RUNNING), s->getState(true, 2000));
    // A hint of 10000 gives two sleeps of 1000, which use up the whole timeout. The state is read
    // once more after the last sleep, so RUNNING is accepted and no timeout error is set.
    EXPECT_EQ(2000u, slept());
    EXPECT_EQ(0u, s->getLastError());
}

TEST_F(CServiceSeamTest, StopEndsDependentsFirstWithinOneBudget) {
    // References into a std::map stay valid while other entries are inserted, so all three
    // services can be held side by side.
    RecordedService& main = m_recorded.services[L"main"];
    main.states = {SERVICE_RUNNING};
    main.dependents = {L"quick", L"stuck"};
    main.afterStop = {SERVICE_STOPPED};
    RecordedService& quick = m_recorded.services[L"quick"];
    quick.states = {SERVICE_RUNNING};
    quick.afterStop = {SERVICE_STOP_PENDING, SERVICE_STOP_PENDING, SERVICE_STOPPED};
    RecordedService& stuck = m_recorded.services[L"stuck"];
    stuck.states = {SERVICE_RUNNING};
    stuck.afterStop = {SERVICE_STOP_PENDING};
    stuck.waitHint = 0x7FFFFFFF;

    // quick takes two sleeps of 100 ms, which leaves 29800 ms for stuck, and stuck stays in
    // STOP_PENDING. main is told to stop even so and is STOPPED at its first query after that, so
    // the result is true although the budget is used up.
    EXPECT_TRUE(service(L"main")->Stop());
    EXPECT_EQ(1, quick.stops);
    EXPECT_EQ(1, stuck.stops);
    EXPECT_EQ(1, main.stops);
    // No hint polls at the short floor; a huge hint is cut to what is left of the 30 s.
    ASSERT_GE(m_recorded.sleeps.size(), 3u);
    EXPECT_EQ(100u, m_recorded.sleeps[0]);
    EXPECT_EQ(100u, m_recorded.sleeps[1]);
    EXPECT_EQ(30000u, slept());
    EXPECT_EQ("CService::Stop (main) -> success\n", m_recorded.lines.back());
}

TEST_F(CServiceSeamTest, StopOfAStoppedServiceReturnsAtOnce) {
    m_recorded.services[L"svc"].states = {SERVICE_STOPPED};
    EXPECT_TRUE(service(L"svc")->Stop());
    EXPECT_EQ(0, m_recorded.services[L"svc"].stops);
}

TEST_F(CServiceSeamTest, EveryOpenedHandleIsClosed) {
    m_recorded.services[L"svc"].states = {SERVICE_STOPPED};
    m_recorded.services[L"svc"].afterStart = {SERVICE_START_PENDING};
    m_recorded.services[L"svc"].waitHint = 500000;
    P<CService> s = service(L"svc");
    // The last state, START_PENDING, repeats, so the start runs into its timeout. The handles must
    // be closed on this failing path too.
    EXPECT_FALSE(s->Start());
    EXPECT_EQ(1053u, s->getLastError());
    EXPECT_EQ("CService::Start (svc) -> start wait timeout\n", m_recorded.lines.back());
    // Each handle the seam gave out is closed: closing it again fails. A closed value may have come back
    // as one of the test's own handles (or as a later recorded one), so those go first.
    m_recorded.opened.clear();
    for (const auto& entry : m_recorded.handles) {
        SetLastError(0);
        EXPECT_FALSE(CloseServiceHandle(entry.first));
    }
}

// A real service in the test prefix, registered, started, stopped and deleted again, also when a
// step fails.
class CServiceTest : public ::testing::Test {
protected:
    // A failed ASSERT returns from here early, but Google Test still calls TearDown, which
    // therefore checks what was really created.
    void SetUp() override {
        const std::wstring built = test::builtProgramPath(L"kavuservice.exe");
        ASSERT_FALSE(built.empty());
        // The process id keeps test programs that run side by side from claiming the same service
        // name.
        m_name = L"kavu-test-service-" + std::to_wstring(GetCurrentProcessId());
        // The service manager starts programs by a drive path; the build folder may have none (Wine
        // reaches it by its Unix path only), so the program runs from a copy in the temporary folder.
        m_copy = m_folder.pathOf(m_name + L".exe");
        ASSERT_TRUE(CopyFileW(built.c_str(), m_copy.c_str(), FALSE)) << GetLastError();
        // Quoted, because a path with spaces would otherwise be ambiguous as a service command
        // line.
        const std::wstring program = L"\"" + m_copy + L"\"";
        CScopedServiceHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS));
        ASSERT_TRUE(manager.isValid()) << GetLastError();
        m_service.reset(CreateServiceW(manager.get(), m_name.c_str(), m_name.c_str(), SERVICE_ALL_ACCESS,
                                       SERVICE_WIN32_OWN_PROCESS, SERVICE_DEMAND_START, SERVICE_ERROR_IGNORE,
                                       program.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr));
        ASSERT_TRUE(m_service.isValid()) << GetLastError();
    }

    // Windows refuses to delete the file of a running program, so the loop below retries up to 50
    // times at 100 ms, about 5 seconds.
    void TearDown() override {
        if (m_service.isValid()) {
            SERVICE_STATUS status;
            // The result is ignored: the control fails when the service is not running, as after a
            // test that has stopped it.
            ControlService(m_service.get(), SERVICE_CONTROL_STOP, &status);
            DeleteService(m_service.get());
            // DeleteService marks the service for deletion; it goes once it has stopped and its
            // open handles are closed, this one included.
            m_service.reset();
        }
        // The program may still be ending after its stop.
        for (int attempt = 0; !m_copy.empty() && !DeleteFileW(m_copy.c_str()) && attempt < 50; ++attempt)
            Sleep(100);
    }

    test::TempFolder m_folder;
    std::wstring m_name;
    std::wstring m_copy;
    CScopedServiceHandle m_service;
};

TEST_F(CServiceTest, StartsAndStopsARealService) {
    P<CService> service = New<CService>(String::fromUTF16(m_name.c_str()));
    EXPECT_EQ(1, service->isStopped());
    EXPECT_EQ(2, service->isRunning());
    ASSERT_TRUE(service->Start()) << service->getLastError();
    EXPECT_EQ(1, service->isRunning());
    // isRunning is also 1 during START_PENDING, so this direct read is what shows that Start
    // waited for the program's 300 ms start-up to end.
    EXPECT_EQ(static_cast<unsigned>(SERVICE_RUNNING), service->getState(false, 0));
    // Asking for the state the service is already in counts as success, here and in the second
    // Stop below.
    EXPECT_TRUE(service->Start());
    ASSERT_TRUE(service->Stop()) << service->getLastError();
    EXPECT_EQ(1, service->isStopped());
    EXPECT_TRUE(service->Stop());
}

}  // namespace
}  // namespace win32
}  // namespace kavu
