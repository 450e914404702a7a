// The system object's life and registry: construction (error mode, work timer), teardown, the
// sub-systems, the line separator and the Windows kind.

#include "system/win32/CSystem.h"

#include "core/collections/CArray.h"
#include "core/errors/CNoSuchObjectError.h"
#include "core/errors/Localize.h"
#include "core/globals/CGlobalObjFactory.h"
#include "core/object/New.h"
#include "core/object/PFrail.h"
#include "core/threads/CScopedLock.h"
#include "core/win32/ProcAddress.h"
#include "core/win32/WindowsVersion.h"
#include "filesystem/win32/CFileSystem.h"

namespace kavu {
namespace win32 {

namespace {

// Adds the flags to the process's error mode, keeping whatever the host has set.
void addToErrorMode(UINT flags) {
    // GetErrorMode came with Vista; importing it would keep the library from loading before that.
    using GetErrorModeFunction = UINT(WINAPI*)();
    const auto getErrorMode = procAddress<GetErrorModeFunction>(GetModuleHandleW(L"kernel32.dll"), "GetErrorMode");
    if (getErrorMode) {
        // SetErrorMode replaces the whole mode, so the current bits are passed along: a host mode
        // of 0x0002 with flags 0x8001 becomes 0x8003.
        SetErrorMode(getErrorMode() | flags);
        return;
    }
    // Older systems tell the mode only by setting it.
    SetErrorMode(SetErrorMode(flags) | flags);
}

}  // namespace

// The action list and the file system exist before the work timer, whose ticks run work steps. The
// versions start at -1 because 0 is a possible result of a lookup.
CSystem::CSystem()
    : m_getUserNameEx(nullptr),
      m_shell32Version(-1),
      m_shlwapiVersion(-1),
      m_comctl32Version(-1),
      m_quitting(false),
      m_exitCode(0),
      m_nextTakenAction(0),
      m_inWorkStep(false),
      m_callbacks(nullptr) {
    createArray(m_actions);
    createArray(m_tempFiles);
    m_pathes = getGlobal<IPathes>();
    addToErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    m_fileSystem = New<CFileSystem>();
    m_lineSeparator = String("\r\n");
    loadGetUserNameEx();
    {
        CScopedLock lock(m_mutex);
        makeWorkTimer();
    }
    m_applicationURI = readApplicationURI();
}

CSystem::~CSystem() {
    {
        CScopedLock lock(m_mutex);
        // The timer goes first, so no further tick starts a work step while workers and listeners
        // are being removed.
        dropWorkTimer();
        while (m_workers.getCount() > 0) {
            PFrail<IWorker> worker = m_workers.get(0);
            // Entry 0 is read afresh on each pass because removal shortens the list. A dead entry
            // gives null and cannot be removed, so without the break the loop would never end.
            if (!worker)
                break;
            removeWorker(worker);
        }
        while (m_workLoopListeners.getCount() > 0) {
            PFrail<IWorkLoopListener> listener = m_workLoopListeners.get(0);
            if (!listener || !m_workLoopListeners.remove(listener))
                break;
        }
    }
    m_fileSystem = nullptr;
    clearCallbacks();
}

void CSystem::addSubSystem(const String& typeName, IBase* object) {
    CScopedLock lock(m_mutex);
    m_subSystems.add(typeName, object);
}

bool CSystem::removeSubSystem(const String& typeName, IBase* object) {
    CScopedLock lock(m_mutex);
    return m_subSystems.remove(typeName, object);
}

// For callers that cannot go on without the sub-system; findSubSystem gives null instead. The lock
// is taken there, so the error is built and thrown without it.
P<IBase> CSystem::getSubSystem(const String& typeName) {
    P<IBase> found = findSubSystem(typeName);
    if (!found) {
        throw CNoSuchObjectError(
            localize("kavu.win32.CSystem.NoSuchSubSystem", "No sub system of type %TYPE% was found.")
                .replace(String("%TYPE%"), typeName));
    }
    return found;
}

P<IBase> CSystem::findSubSystem(const String& typeName) {
    CScopedLock lock(m_mutex);
    P<IEnum> objects = m_subSystems.createEnum(typeName);
    // With several objects under one type, the first of the enumeration is returned. The reference
    // is taken before the lock is released.
    return objects->hasMore() ? objects->next() : P<IBase>();
}

// The lock covers only the making of the enumeration; the caller walks it without the lock.
P<IEnum> CSystem::getSubSystems(const String& typeName) {
    CScopedLock lock(m_mutex);
    return m_subSystems.createEnum(typeName);
}

String CSystem::getLineSeparator() {
    return m_lineSeparator;
}

bool CSystem::isWindowsNT() {
    // The qualifier selects the namespace's function; without it this method would call itself
    // without end.
    return win32::isWindowsNT();
}

}  // namespace win32
}  // namespace kavu
