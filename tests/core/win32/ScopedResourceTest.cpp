#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include "core/win32/CScopedComInitialization.h"
#include "core/win32/CScopedDevInfoList.h"
#include "core/win32/CScopedFindHandle.h"
#include "core/win32/CScopedHandle.h"
#include "core/win32/CScopedIcon.h"
#include "core/win32/CScopedLocalMemory.h"
#include "core/win32/CScopedMemoryDC.h"
#include "core/win32/CScopedModule.h"
#include "core/win32/CScopedModuleReference.h"
#include "core/win32/CScopedRegKey.h"
#include "core/win32/CScopedSelectObject.h"
#include "core/win32/CScopedServiceHandle.h"
#include "core/win32/CScopedTaskMemory.h"
#include "core/win32/CScopedTlsIndex.h"
#include "core/win32/CScopedWindowDC.h"
#include "core/win32/TScopedComPtr.h"
#include "core/win32/TScopedGdiObject.h"

namespace kavu {
namespace win32 {
namespace {

// Runs body inside a scope that a thrown error leaves, as product code leaves it on a failure.
template <class Body>
void leaveByThrow(Body body) {
    // Locals of the body are destroyed by the time this returns, so a caller can test the raw
    // values it copied out. A failed ASSERT inside the body leaves only the body.
    try {
        body();
        throw std::runtime_error("failure after taking the resource");
    } catch (const std::runtime_error&) {
    }
}

// The flags are not needed; the call fails for a closed handle. The answer holds only until
// Windows gives the same number to a new handle.
bool handleIsOpen(HANDLE handle) {
    DWORD flags = 0;
    return GetHandleInformation(handle, &flags) != 0;
}

DWORD handleCount() {
    DWORD count = 0;
    GetProcessHandleCount(GetCurrentProcess(), &count);
    return count;
}

// Traits whose release needs state: the tag it was made with, written to a log with the value.
class CTaggedTraits {
public:
    using Type = int;
    using Log = std::vector<std::pair<int, int>>;

    CTaggedTraits(Log* log = nullptr, int tag = 0) : m_log(log), m_tag(tag) {}
    static Type none() noexcept { return 0; }
    static bool isValid(Type value) noexcept { return value != 0; }
    // Logs the tag beside the value, which shows under whose state a value was released. The log
    // is not owned and must outlive the resource.
    void free(Type value) const noexcept { m_log->emplace_back(m_tag, value); }
    int tag() const { return m_tag; }

private:
    Log* m_log;
    int m_tag;
};

TEST(ScopedResourceTest, StateOfTheTraitsTravelsWithTheValue) {
    // Traits without members must cost no space, so a plain wrapper stays as small as the handle.
    static_assert(sizeof(CScopedHandle) == sizeof(HANDLE), "traits without state add nothing");
    CTaggedTraits::Log released;
    {
        TScopedResource<CTaggedTraits> first(1, CTaggedTraits(&released, 10));
        TScopedResource<CTaggedTraits> second(2, CTaggedTraits(&released, 20));
        // Releases the old value 2 under tag 20 first; then second holds value 1 together with tag
        // 10.
        second = std::move(first);
        EXPECT_EQ(released, (CTaggedTraits::Log{{20, 2}})) << "released under its own state";
        EXPECT_FALSE(first.isValid());
        TScopedResource<CTaggedTraits> third(std::move(second));
        EXPECT_EQ(third.traits().tag(), 10);
        // Releases 1 and keeps tag 10 for the new value, so the last entry, written when third
        // ends, is {10, 3}.
        third.reset(3);
        EXPECT_EQ(third.traits().tag(), 10) << "a new value keeps the state";
    }
    // Three values were held and three entries are logged: the moved-from wrappers release
    // nothing.
    EXPECT_EQ(released, (CTaggedTraits::Log{{20, 2}, {10, 1}, {10, 3}}));
}

TEST(ScopedResourceTest, KernelHandleIsClosedWhenAnErrorLeavesItsScope) {
    // The runtime makes the handles of its unwinding locks at the first throw; let it, so that it
    // neither takes the freed handle's number nor changes the count.
    leaveByThrow([] {});
    // Counted only after the warm-up throw, for the same reason.
    const DWORD before = handleCount();
    HANDLE raw = nullptr;
    leaveByThrow([&] {
        CScopedHandle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        raw = event.get();
        ASSERT_TRUE(event.isValid());
    });
    EXPECT_FALSE(handleIsOpen(raw));
    EXPECT_EQ(before, handleCount());
}

TEST(ScopedResourceTest, KernelHandleTakesNullAndInvalidHandleValueForNone) {
    CScopedHandle none;
    EXPECT_FALSE(none.isValid());
    // Windows functions report failure in two ways, CreateEventW with null and CreateFileW with
    // INVALID_HANDLE_VALUE, so the wrapper has to know both.
    CScopedHandle failedOpen(INVALID_HANDLE_VALUE);
    EXPECT_FALSE(failedOpen.isValid());
    // Neither is closed: closing INVALID_HANDLE_VALUE would close the current process's pseudo handle.
}

TEST(ScopedResourceTest, MoveHandsTheHandleOnAndDetachGivesItUp) {
    CScopedHandle first(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    HANDLE raw = first.get();
    CScopedHandle second(std::move(first));
    EXPECT_FALSE(first.isValid());
    EXPECT_EQ(raw, second.get());

    CScopedHandle third;
    third = std::move(second);
    EXPECT_EQ(raw, third.get());
    EXPECT_TRUE(handleIsOpen(raw));

    HANDLE given = third.detach();
    EXPECT_FALSE(third.isValid());
    // Nothing is held after detach, so this must not close the handle that was given away.
    third.reset();
    EXPECT_TRUE(handleIsOpen(given)) << "a detached handle belongs to the caller";
    CloseHandle(given);
}

TEST(ScopedResourceTest, ResetAndReceiveCloseWhatWasHeldFirst) {
    CScopedHandle holder(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    HANDLE first = holder.get();
    // The new event is made before reset runs, while the old one is still open, so the two cannot
    // share a number and the check below means something.
    holder.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    EXPECT_FALSE(handleIsOpen(first));
    HANDLE second = holder.get();
    // Closes the held handle and returns the address of the emptied slot, for functions that hand
    // back a handle through a pointer.
    HANDLE* slot = holder.receive();
    EXPECT_FALSE(handleIsOpen(second));
    EXPECT_EQ(nullptr, *slot);
    *slot = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    EXPECT_TRUE(holder.isValid());
}

TEST(ScopedResourceTest, FindHandleIsClosedWhenAnErrorLeavesItsScope) {
    wchar_t folder[MAX_PATH];
    ASSERT_NE(0u, GetSystemDirectoryW(folder, MAX_PATH));
    std::wstring pattern = std::wstring(folder) + L"\\*";
    HANDLE raw = INVALID_HANDLE_VALUE;
    leaveByThrow([&] {
        WIN32_FIND_DATAW data;
        CScopedFindHandle find(FindFirstFileW(pattern.c_str(), &data));
        raw = find.get();
        ASSERT_TRUE(find.isValid());
    });
    WIN32_FIND_DATAW data;
    // The search was valid inside the lambda, so a failure here shows that it has been closed.
    EXPECT_FALSE(FindNextFileW(raw, &data));
    CScopedFindHandle none;
    // The empty value is INVALID_HANDLE_VALUE and not null, because that is how FindFirstFileW
    // reports failure.
    EXPECT_EQ(INVALID_HANDLE_VALUE, none.get());
}

TEST(ScopedResourceTest, RegistryKeyIsClosedButRootKeysNeverAre) {
    HKEY raw = nullptr;
    leaveByThrow([&] {
        CScopedRegKey key;
        // The function writes the key straight into the wrapper, so no moment is left in which the
        // key has no owner.
        ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, KEY_READ, key.receive()));
        raw = key.get();
    });
    EXPECT_EQ(ERROR_INVALID_HANDLE, RegQueryInfoKeyW(raw, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                     nullptr, nullptr, nullptr, nullptr));
    { CScopedRegKey root(HKEY_CURRENT_USER); }
    HKEY sub = nullptr;
    // The predefined key must still work after a wrapper around it has ended.
    EXPECT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, KEY_READ, &sub));
    RegCloseKey(sub);
}

TEST(ScopedResourceTest, ServiceManagerHandleIsClosedWhenAnErrorLeavesItsScope) {
    SC_HANDLE raw = nullptr;
    leaveByThrow([&] {
        // Asks only for the right to connect, which an ordinary user account normally has.
        CScopedServiceHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT));
        raw = manager.get();
        ASSERT_TRUE(manager.isValid());
    });
    SERVICE_STATUS status;
    // The service need not exist. An open manager handle would lead to an error about the missing
    // service, while a closed one is refused as invalid.
    SC_HANDLE service = OpenServiceW(raw, L"no-such-service", SERVICE_QUERY_STATUS);
    EXPECT_EQ(nullptr, service);
    EXPECT_EQ(DWORD(ERROR_INVALID_HANDLE), GetLastError());
    (void)status;
}

TEST(ScopedResourceTest, TlsIndexIsFreedWhenAnErrorLeavesItsScope) {
    // Index 0 is a valid one, so the empty value is TLS_OUT_OF_INDEXES.
    DWORD index = TLS_OUT_OF_INDEXES;
    leaveByThrow([&] {
        CScopedTlsIndex slot(TlsAlloc());
        index = slot.get();
        ASSERT_TRUE(slot.isValid());
    });
    // Shows that the lambda really got an index; otherwise the failing TlsFree below would prove
    // nothing.
    ASSERT_NE(TLS_OUT_OF_INDEXES, index);
    // Freeing an index that is no longer allocated fails.
    EXPECT_FALSE(TlsFree(index));
    EXPECT_FALSE(CScopedTlsIndex(TLS_OUT_OF_INDEXES).isValid());
}

TEST(ScopedResourceTest, ModuleIsFreedWhenAnErrorLeavesItsScope) {
    // A system DLL that the test program does not load itself.
    const wchar_t* name = L"msimg32.dll";
    // Compared with the state afterwards, because something else in the process may already have
    // loaded the DLL.
    const bool loadedBefore = GetModuleHandleW(name) != nullptr;
    leaveByThrow([&] {
        CScopedModule module(LoadLibraryW(name));
        ASSERT_TRUE(module.isValid());
    });
    EXPECT_EQ(loadedBefore, GetModuleHandleW(name) != nullptr);
}

// Shared between the test and its thread. It sits on the test's stack, so it has to outlast the
// thread.
struct ModuleReferencePlan {
    const wchar_t* name;
    HANDLE released;
    HANDLE end;
};

// Takes a reference to the module and leaves its scope by an error, then lives on until told to end.
DWORD WINAPI takeAndReleaseModuleReference(void* data) {
    auto* plan = static_cast<ModuleReferencePlan*>(data);
    leaveByThrow([&] {
        CScopedModuleReference reference;
        // With flags 0 the call adds a reference to the loaded module, which the wrapper then has
        // to give up.
        GetModuleHandleExW(0, plan->name, reference.receive());
        ASSERT_TRUE(reference.isValid());
    });
    // Tells the test that the wrapper is gone; the wait that follows keeps the thread alive while
    // the test looks at the module.
    SetEvent(plan->released);
    WaitForSingleObject(plan->end, INFINITE);
    return 0;
}

TEST(ScopedResourceTest, ModuleReferenceIsGivenUpOnceTheReleasingThreadHasEnded) {
    ModuleReferencePlan plan = {L"msimg32.dll", CreateEventW(nullptr, TRUE, FALSE, nullptr),
                                CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    // A module that is loaded anyway would never disappear, and the last check could not pass.
    if (GetModuleHandleW(plan.name))
        GTEST_SKIP() << "the test program holds the module itself";
    // The test's own reference keeps the module loaded until the thread has taken one.
    HMODULE module = LoadLibraryW(plan.name);
    ASSERT_NE(module, nullptr);
    HANDLE thread = CreateThread(nullptr, 0, &takeAndReleaseModuleReference, &plan, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    ASSERT_EQ(WaitForSingleObject(plan.released, 5000), WAIT_OBJECT_0);
    // From here on only the reference taken by the thread can keep the module loaded.
    FreeLibrary(module);
    // Gives a release that comes too early some time to show.
    Sleep(50);
    EXPECT_EQ(GetModuleHandleW(plan.name), module) << "given up while the releasing thread still runs";
    SetEvent(plan.end);
    EXPECT_EQ(WaitForSingleObject(thread, 5000), WAIT_OBJECT_0);
    // The module may go a little after the thread has ended, so this polls for at most 500 x 10
    // ms, or 5 seconds.
    for (int i = 0; i < 500 && GetModuleHandleW(plan.name); ++i)
        Sleep(10);
    EXPECT_EQ(GetModuleHandleW(plan.name), nullptr);
    for (HANDLE handle : {thread, plan.released, plan.end})
        CloseHandle(handle);
}

TEST(ScopedResourceTest, GdiObjectsAreDeletedAndSelectionsUndoneOnAnError) {
    HDC rawDC = nullptr;
    HBITMAP rawBitmap = nullptr;
    HGDIOBJ stockBitmap = nullptr;
    leaveByThrow([&] {
        CScopedMemoryDC dc(CreateCompatibleDC(nullptr));
        ASSERT_TRUE(dc.isValid());
        TScopedGdiObject<HBITMAP> bitmap(CreateCompatibleBitmap(dc.get(), 4, 4));
        ASSERT_TRUE(bitmap.isValid());
        // Declared last and so undone first: the old bitmap is selected back, then the new one is
        // deleted, then the DC. Another order would try to delete a bitmap that is still selected.
        CScopedSelectObject selection = selectObject(dc.get(), bitmap.get());
        ASSERT_TRUE(selection.isValid());
        rawDC = dc.get();
        rawBitmap = bitmap.get();
        // The selection holds the object that was selected before, here the DC's default bitmap,
        // which must survive.
        stockBitmap = selection.get();
    });
    EXPECT_EQ(0u, GetObjectType(rawBitmap)) << "a bitmap still selected would survive DeleteObject";
    EXPECT_EQ(0u, GetObjectType(rawDC));
    EXPECT_EQ(DWORD(OBJ_BITMAP), GetObjectType(stockBitmap));
}

TEST(ScopedResourceTest, SelectionRestoresThePreviousObjectAtOnceOnReset) {
    CScopedMemoryDC dc(CreateCompatibleDC(nullptr));
    TScopedGdiObject<HBRUSH> brush(CreateSolidBrush(RGB(1, 2, 3)));
    HGDIOBJ original = GetCurrentObject(dc.get(), OBJ_BRUSH);
    CScopedSelectObject selection = selectObject(dc.get(), brush.get());
    EXPECT_EQ(brush.get(), GetCurrentObject(dc.get(), OBJ_BRUSH));
    // Only one of the two may restore the old brush, so the moved-from selection has to become
    // empty.
    CScopedSelectObject moved(std::move(selection));
    EXPECT_FALSE(selection.isValid());
    // Restores the brush while the DC is still alive, without waiting for the end of the scope.
    moved.reset();
    EXPECT_EQ(original, GetCurrentObject(dc.get(), OBJ_BRUSH));
    // Selecting into a null DC fails, and the result must hold nothing to undo.
    CScopedSelectObject refused = selectObject(nullptr, brush.get());
    EXPECT_FALSE(refused.isValid());
}

TEST(ScopedResourceTest, WindowDCIsGivenBackToTheScreen) {
    HDC raw = nullptr;
    leaveByThrow([&] {
        // A null window stands for the whole screen.
        CScopedWindowDC screen = clientAreaDC(nullptr);
        ASSERT_TRUE(screen.isValid());
        raw = screen.get();
        CScopedWindowDC moved(std::move(screen));
        EXPECT_FALSE(screen.isValid());
        EXPECT_EQ(raw, moved.get());
    });
    // A screen DC given back twice would fail the second ReleaseDC; one more GetDC still works.
    CScopedWindowDC again = clientAreaDC(nullptr);
    EXPECT_TRUE(again.isValid());
}

TEST(ScopedResourceTest, IconIsDestroyedWhenAnErrorLeavesItsScope) {
    HICON raw = nullptr;
    leaveByThrow([&] {
        // LoadIconW returns a shared icon that must not be destroyed, so the test copies it and
        // lets the wrapper own the copy.
        CScopedIcon icon(CopyIcon(LoadIconW(nullptr, IDI_APPLICATION)));
        ASSERT_TRUE(icon.isValid());
        raw = icon.get();
    });
    ICONINFO info = {};
    EXPECT_FALSE(GetIconInfo(raw, &info));
}

TEST(ScopedResourceTest, TaskMemoryAndLocalMemoryAreFreedOnce) {
    // Both allocators report their blocks' sizes; a freed block reports none (LocalSize) and a second
    // free would corrupt the heap, which Wine's heap checks report.
    HLOCAL rawLocal = nullptr;
    leaveByThrow([&] {
        CScopedLocalMemory local(LocalAlloc(LMEM_FIXED, 64));
        rawLocal = local.get();
        ASSERT_EQ(64u, LocalSize(rawLocal));
    });
    leaveByThrow([&] {
        CScopedItemIDList list;
        // The shell allocates the list with the COM task allocator, and the caller has to free it.
        ASSERT_EQ(S_OK, SHGetSpecialFolderLocation(nullptr, CSIDL_DESKTOP, list.receive()));
        ASSERT_TRUE(list.isValid());
    });
    CScopedTaskString text(static_cast<wchar_t*>(CoTaskMemAlloc(16)));
    EXPECT_TRUE(text.isValid());
}

// Counts its references the way a COM object does, to see each scope release exactly once.
// COM's count on a thread is back to nothing when a new initialisation says S_OK, not S_FALSE.
bool comIsUninitialisedHere() {
    const HRESULT result = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // S_OK and S_FALSE both take a count, which is given back at once, so the probe leaves the
    // thread as it found it. A failure takes none.
    if (SUCCEEDED(result))
        CoUninitialize();
    return result == S_OK;
}

TEST(ScopedResourceTest, ComInitializationIsUndoneOnceAndAFailureNever) {
    // A thread of its own, so that no other initialisation of the test program's thread counts.
    std::thread([] {
        leaveByThrow([] {
            CScopedComInitialization com(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
            ASSERT_EQ(S_OK, com.get());
            // A second one on the same thread says S_FALSE and takes a count of its own.
            CScopedComInitialization again(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
            ASSERT_EQ(S_FALSE, again.get());
            EXPECT_TRUE(again.isValid());
        });
        EXPECT_TRUE(comIsUninitialisedHere());

        ASSERT_EQ(S_OK, CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
        {
            // The thread already runs as a single-threaded apartment, so asking for the other
            // model fails. Undoing that failure would wrongly take away the first count.
            CScopedComInitialization otherModel(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
            EXPECT_EQ(RPC_E_CHANGED_MODE, otherModel.get());
            EXPECT_FALSE(otherModel.isValid());
        }
        // The failed one took no count, so the first is still in force until its own undoing.
        EXPECT_EQ(S_FALSE, CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
        // Two calls for two counts: the initialisation before the block and the one just above
        // that said S_FALSE.
        CoUninitialize();
        CoUninitialize();
        EXPECT_TRUE(comIsUninitialisedHere());
    }).join();
}

// Starts with the one reference a creator holds. Release only counts and never deletes, since the
// object sits on the test's stack and its count is read after the last release.
class CountedUnknown : public IUnknown {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++count; }
    ULONG STDMETHODCALLTYPE Release() override { return --count; }
    ULONG count = 1;
};

TEST(ScopedResourceTest, ComPointerReleasesItsOneReference) {
    CountedUnknown object;
    leaveByThrow([&] {
        // Takes over the existing reference without adding one. share then raises the count to 2,
        // the move leaves it at 2, and the end of the scope brings it to 0.
        TScopedComPtr<IUnknown> first(&object);
        TScopedComPtr<IUnknown> second = first.share();
        EXPECT_EQ(2u, object.count);
        TScopedComPtr<IUnknown> moved(std::move(first));
        EXPECT_EQ(2u, object.count);
        EXPECT_EQ(&object, moved.get());
    });
    EXPECT_EQ(0u, object.count);
    TScopedComPtr<IUnknown> empty;
    EXPECT_NE(nullptr, empty.receiveVoid());
}

// A global, because the destroy function is a plain function pointer and has no other place to
// keep its count.
int g_destroyed = 0;
BOOL WINAPI countDestroy(void*) {
    ++g_destroyed;
    return TRUE;
}

TEST(ScopedResourceTest, DeviceInfoSetIsDestroyedOnceThroughItsFunction) {
    g_destroyed = 0;
    // Its address serves as a non-null handle; countDestroy never looks at it.
    int marker = 0;
    leaveByThrow([&] {
        CScopedDevInfoList set(&marker, &countDestroy);
        CScopedDevInfoList moved(std::move(set));
        EXPECT_FALSE(set.isValid());
    });
    // The moved-from wrapper must not call the function again, so the count is 1 and not 2.
    EXPECT_EQ(1, g_destroyed);
    { CScopedDevInfoList failed(INVALID_HANDLE_VALUE, &countDestroy); }
    // A failed device query yields INVALID_HANDLE_VALUE, for which the function must not be
    // called, so the count stays at 1.
    EXPECT_EQ(1, g_destroyed);
}

}  // namespace
}  // namespace win32
}  // namespace kavu
