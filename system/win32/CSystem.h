// The system object of Windows, the one instance behind getGlobal<ISystem>(). Made on the thread that
// first asks for it, which owns its two hidden windows: the message window that wakes its work loop
// and the work timer whose ticks run the work step (workers, waiting messages, queued actions,
// callbacks) whenever that thread dispatches messages.
#pragma once

#include <windows.h>

#include <cstdint>

#include "core/collections/CPartitionedBucket.h"
#include "core/collections/IArray.h"
#include "core/collections/TFrailArray.h"
#include "core/threads/CWorkerManager.h"
#include "core/threads/Mutex.h"
#include "core/win32/CScopedModule.h"
#include "data/uri/IPathes.h"
#include "filesystem/IFileSystem.h"
#include "system/win32/CMessageWindow.h"
#include "system/win32/CWindowTimer.h"
#include "system/win32/IWin32System.h"
#include "system/win32/IWin32SystemMessageHandler.h"

namespace kavu {
namespace win32 {

class CSystem : public CWorkerManager, public virtual IWin32System, public virtual CWindowTimer::ITimerListener {
public:
    // The message posted to the message window by quit, to end a wait in GetMessageW.
    static const UINT kWakeUpMessage = WM_USER + 333;
    // The most messages one work step takes from the queue; the rest wait for the next step or the
    // thread's own loop.
    static const int kMaxMessagesPerStep = 100;

    // Sets the process's error mode so that Windows shows no critical-error and no open-file boxes,
    // and starts the work timer on the calling thread. CError "Error creating window." when the
    // windows cannot be made.
    CSystem();
    ~CSystem() override;

    // The worker manager, each under the system lock; the work timer follows the interval.
    void addWorker(IWorker* worker) override;
    void addOwnedWorker(IWorker* worker) override;
    void removeWorker(IWorker* worker) override;
    void updateInterval(IWorker* worker) override;

    // One work step: the workers (newest first), the waiting messages (at most kMaxMessagesPerStep),
    // the actions queued before the step (oldest first; those queued meanwhile wait for the next
    // one), then the callbacks when a message or an action was handled. The lock is released around
    // each worker, the pumping, each action and the callbacks. An error of any of them ends the
    // step. A step asked for while one runs (a tick that its pump dispatched) does nothing.
    void work() override;
    int64_t getLastWorkTime() override;
    int getInterval() override;
    void onAttached(IWorkerManager* manager) override;
    bool onDetached(IWorkerManager* manager) override;

    uint32_t getProcessId() override;
    String getOsName() override;
    OsVersion getOsVersion() override;
    MemoryStatus getMemoryStatus() override;
    int getProcessorCount() override;
    P<IProcessorInformation> getProcessorInformation() override;
    CCallbackNode** getCallbackList() override;
    void shellOpen(IURI* uri) override;
    void addSubSystem(const String& typeName, IBase* object) override;
    bool removeSubSystem(const String& typeName, IBase* object) override;
    P<IBase> getSubSystem(const String& typeName) override;
    P<IBase> findSubSystem(const String& typeName) override;
    P<IEnum> getSubSystems(const String& typeName) override;
    P<IURI> getApplicationURI() override;
    P<IURI> getDefaultApplication(IURI* uri) override;
    P<IURI> getLocalAppDataFolder() override;
    P<IURI> getDesktopFolder() override;
    P<IURI> getCurrentFolder() override;
    String getUserName() override;
    P<IURI> getFolder(int kind) override;
    P<IURI> getFolderItem(int kind) override;
    P<IURI> getWindowsFolder() override;
    P<IURI> getTempFolder() override;
    P<IURI> createTempFileName(const String& prefix, const String& suffix) override;
    void deleteTempFiles() override;
    P<IURI> createUniqueFileName(IURI* folder, const String& prefix, const String& suffix) override;
    P<IURI> createTempFolderName(const String& prefix, const String& suffix) override;
    P<IURI> createUniqueFolderName(IURI* folder, const String& prefix, const String& suffix) override;
    String getLineSeparator() override;
    bool exists(IURI* uri) override;
    bool isFolder(IURI* uri) override;
    int64_t getFileSize(IURI* uri) override;
    P<IFileInformation> getFileInformation(IURI* uri) override;
    bool moveFile(IURI* source, IURI* destination, bool overwrite, ICopyProgress* progress) override;
    bool moveFile(IURI* source, IURI* destination, bool overwrite) override;
    bool moveFolder(IURI* source, IURI* destination, bool overwrite) override;
    void copyFile(IURI* source, IURI* destination, bool overwrite, ICopyProgress* progress) override;
    void copyFile(IURI* source, IURI* destination, bool overwrite) override;
    P<IURI> copyToLocalFile(IURI* source, IURI* targetFolder, ICopyProgress* progress) override;
    bool deleteFile(IURI* uri) override;
    bool deleteFileUndoable(IURI* uri) override;
    bool deleteFolder(IURI* uri) override;
    bool deleteFolderRecursive(IURI* uri) override;
    bool deleteFolderUndoable(IURI* uri) override;
    bool createFolder(IURI* uri, bool failIfExists) override;
    void runWorkLoop() override;
    void processNextMessage() override;
    void queueAction(IAction* action) override;
    void quit() override;
    bool isQuitting() override;
    void setExitCode(int code) override;
    int getExitCode() override;
    String toWindowsPath(IURI* uri, bool uriTextIfNotFile) override;
    P<IURI> fromWindowsPath(const String& path) override;
    bool isTouchEnabled() override;
    void setWorkTimerEnabled(bool enabled) override;
    void addWorkLoopListener(IWorkLoopListener* listener) override;
    void addOwnedWorkLoopListener(IWorkLoopListener* listener) override;
    bool removeWorkLoopListener(IWorkLoopListener* listener) override;
    P<IArray> getDisplays() override;
    P<IEnum> getNetworkAdapters() override;
    P<IFileTimes> getFileTimes(IURI* uri) override;
    String toValidFileName(const String& name, const String& replacement) override;
    String toValidPathName(const String& name, const String& replacement, bool allowDriveColon) override;
    bool setExecutionState(int flags) override;
    P<IURI> rebaseURI(IURI* uri, IURI* sourceFolder, IURI* targetFolder) override;
    P<CHardwareId> getHardwareId() override;

    int getDllVersion(const String& dllName) override;
    int getShell32Version() override;
    int getShlwapiVersion() override;
    int getComctl32Version() override;
    bool isShell32VersionAtLeast(int major, int minor) override;
    bool isShlwapiVersionAtLeast(int major, int minor) override;
    bool isComctl32VersionAtLeast(int major, int minor) override;
    ITEMIDLIST* splitItemIDList(const ITEMIDLIST* list, ITEMIDLIST** last) override;
    void* bindToParentFolder(const ITEMIDLIST* list, REFIID iid, ITEMIDLIST** last) override;
    void* bindToObject(const ITEMIDLIST* list, REFIID iid) override;
    void* getUIObjectOf(const ITEMIDLIST* list, REFIID iid, HWND owner) override;
    ITEMIDLIST* resolveShellLink(const ITEMIDLIST* list, bool cloneIfNotLink) override;
    IShellFolder* getDesktopShellFolder() override;
    String getItemIDListPath(const ITEMIDLIST* list, bool resolveLink) override;
    P<IURI> getItemIDListURI(const ITEMIDLIST* list, bool resolveLink) override;
    ITEMIDLIST* cloneItemIDList(const ITEMIDLIST* list) override;
    void shellFree(void* block) override;
    void* shellAlloc(unsigned size) override;
    bool isWindowsNT() override;
    bool isWindows98Or2000OrLater() override;
    bool isWindowsMEOr2000OrLater() override;
    bool isWindows2000OrLater() override;
    bool isWindowsXP() override;
    bool isWindowsXPOrLater() override;
    bool isWindowsVistaOrLater() override;
    bool isWindows7OrLater() override;
    bool isWindows8OrLater() override;
    P<IURI> getSpecialFolderURI(int csidl) override;
    bool isRecycleBin(IURI* uri) override;

    // A tick of the work timer runs the work step.
    void onTimer(CWindowTimer* timer) override;

    // Offers the message to the message handlers, newest first; true when one consumed it.
    virtual bool dispatchToHandlers(MSG* message);

    // The Windows execution state for the flags of setExecutionState.
    static EXECUTION_STATE executionStateOf(int flags);

    // The work timer's interval for a computed worker interval: 100 ms for none, at least 20 ms.
    static int workTimerIntervalOf(int workerInterval);

    // The work timer, null while it is disabled.
    P<CWindowTimer> getWorkTimer();
    P<CMessageWindow> getMessageWindow();

    // The root of the first fixed drive from C on, or null: the folder of last resort on Windows 9x,
    // which keeps no per-user folders.
    P<IURI> getFirstFixedDrive();

    // The signature of GetUserNameExW (EXTENDED_NAME_FORMAT passed as its number).
    using GetUserNameExWFunction = BOOLEAN(WINAPI*)(int nameFormat, wchar_t* buffer, ULONG* size);

private:
    // Looks GetUserNameExW up in secur32 on Windows 2000 and later.
    void loadGetUserNameEx();
    // The "file" URI of the process's executable.
    P<IURI> readApplicationURI();
    // The folder URI itself, or a copy ending with "/" for one written without it.
    static P<IURI> asFolderURI(IURI* folder);
    // Eight hexadecimal digits of the global random number generator.
    static String uniqueHex();
    P<IURI> createUniqueName(IURI* folder, const String& prefix, const String& suffix, bool asFolder);
    // A cached DLL version: read once through getDllVersion, 4.0 where that gives 0.
    int cachedDllVersion(int& cache, const wchar_t* dllName);

    enum class PumpResult { kNothing, kMessage, kQuit };

    // The pumps of the calling thread's queue. A WM_QUIT that they take makes the system quit and is
    // posted again, so the loop that runs around ours ends too; a pump that took one must stop, or
    // it would take the same WM_QUIT again and again.
    // Takes one waiting message, if any, and handles it.
    PumpResult pumpOneMessage();
    // Waits for the next message and handles it.
    void waitAndPumpMessage();
    // The handlers, else translation and dispatch.
    void handleTaken(MSG& message);
    // The callbacks, then the work-loop listeners, under the lock.
    void runIdlePhase();
    // Under the lock: a new message window and a work timer owned by it, ticking at the interval.
    void makeWorkTimer();
    void dropWorkTimer();
    void applyWorkTimerInterval();
    // Under the lock: the step's actions, oldest first; how many ran.
    int runQueuedActions();
    // Every node from the head; the first error is raised once all have run.
    void callCallbacks();
    void clearCallbacks();

    P<IPathes> m_pathes;
    P<CWindowTimer> m_workTimer;

protected:
    // Nothing adds to it here; a subclass that wants to consume messages does.
    TFrailArray<IWin32SystemMessageHandler> m_messageHandlers;

private:
    TFrailArray<IWorkLoopListener> m_workLoopListeners;
    P<CMessageWindow> m_messageWindow;
    // GetUserNameExW of secur32, which the module keeps loaded; null before Windows 2000 or where
    // either is missing.
    CScopedModule m_secur32;
    GetUserNameExWFunction m_getUserNameEx;
    // The DLL versions, -1 until first read. Written without the lock: two first readers store
    // the same value.
    int m_shell32Version;
    int m_shlwapiVersion;
    int m_comctl32Version;
    Mutex m_mutex;
    CPartitionedBucket m_subSystems;
    bool m_quitting;
    int m_exitCode;
    P<IArray> m_actions;
    // The URIs of the files that createTempFileName made, for deleteTempFiles.
    P<IArray> m_tempFiles;
    // The "file" URI of the process's executable, read once at construction.
    P<IURI> m_applicationURI;
    // The running step's actions and the next to run; what an error left is run by the next step.
    P<IArray> m_takenActions;
    int m_nextTakenAction;
    bool m_inWorkStep;
    String m_lineSeparator;
    CCallbackNode* m_callbacks;
    // A Windows file system of the system's own for "file" URIs, apart from the one that the global
    // file system manager holds.
    P<IFileSystem> m_fileSystem;
};

}  // namespace win32
}  // namespace kavu
