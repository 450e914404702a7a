// CFileSystem: the Windows file system. It takes "file" URIs (disk files and folders, through Windows
// paths) and "shellid" URIs (shell items), names disk volumes with "osfs:" ids, tells volume listeners
// when a drive arrives or goes, and copies, deletes and creates files and folders. The global file
// system manager holds one; the system object owns another of its own.
#pragma once

#include <windows.h>

#include <cstdint>
#include <exception>
#include <string>

#include "core/collections/TFrailArray.h"
#include "core/object/CObject.h"
#include "core/object/P.h"
#include "core/text/String.h"
#include "core/threads/Mutex.h"
#include "data/uri/IPathes.h"
#include "filesystem/IFileSystem.h"
#include "filesystem/volumes/win32/CVolumeManager.h"
#include "system/win32/CMessageWindow.h"

namespace kavu {
namespace win32 {

class CFileSystem : public CObject, public virtual IFileSystem, public virtual CMessageWindow::IMessageListener {
public:
    // The private message of shell change notifications.
    static const UINT notificationMessage = 0x1401;
    // Whether volumes are also watched through shell media notifications (which need the shell's
    // hardware detection service). Nothing in the system turns it on.
    static bool shellNotificationsEnabled;

    // The Windows calls that decide what a copy or an undoable delete does. Tests put their own in
    // place: Wine never calls CopyFileExW's progress routine and ignores its cancel flag.
    struct Api {
        BOOL(WINAPI* copyFileEx)
        (LPCWSTR source, LPCWSTR destination, LPPROGRESS_ROUTINE progress, LPVOID data, LPBOOL cancel, DWORD flags);
        // Whether deleting the path undoably keeps it in a recycle bin rather than destroying it.
        bool (*hasRecycleBin)(const wchar_t* path);
        // Opens each folder that a recursive delete empties, without following a link and without
        // letting others delete or rename it; tests swap a folder for a link first.
        HANDLE (*openFolder)(const wchar_t* path);
    };
    // CopyFileExW, a recycle bin on fixed drives that SHQueryRecycleBinW answers for, and CreateFileW
    // with backup semantics and FILE_FLAG_OPEN_REPARSE_POINT.
    static const Api& windowsApi();

    CFileSystem();
    explicit CFileSystem(const Api& api);
    // Cancels every copy with progress that runs on this file system and waits for them to end.
    ~CFileSystem() override;
    CFileSystem(const CFileSystem&) = delete;
    CFileSystem& operator=(const CFileSystem&) = delete;

    bool canHandle(IURI* uri) override;
    bool isOwnVolumeId(const String& volumeId) override;
    P<IFileSystemVolume> getVolumeOf(IURI* uri) override;
    P<IFileSystemVolume> getVolume(const String& volumeId) override;
    P<IConstEnum> getVolumeIds(const String& scheme) override;
    void addVolumeListener(IFileSystemVolumeListener* listener) override;
    void addOwnedVolumeListener(IFileSystemVolumeListener* listener) override;
    void removeVolumeListener(IFileSystemVolumeListener* listener) override;
    int64_t getAvailableSpace(IURI* uri) override;
    P<IConstEnum> getRoots() override;
    P<IConstEnum> getAncestors(IURI* uri) override;
    P<IFileObjectCursor> createCursor(IURI* folder, const String& pattern) override;
    P<IFileObjectCursor> createShellCursor(IURI* folder) override;
    bool isVirtual(IURI* uri) override;
    P<IFileObject> getFileObject(IURI* uri) override;
    P<IURI> getIconURI() override;
    IBase* reserved(void* argument) override;
    P<IFileInformation> getFileInformation(IURI* uri) override;
    // A copy always goes to a new file beside the destination first (a name of the process's
    // temporary-name generator), which replaces the destination only once it is complete: a failed
    // or cancelled copy leaves the destination as it was, and without overwrite a file that appeared
    // at the destination meanwhile stays. A copy onto the source itself, under any spelling, does
    // nothing. A copy that the progress object stops returns normally; one cancelled because this file
    // system is being destroyed raises the copy error.
    void copyFile(IURI* source, IURI* destination, bool overwrite, ICopyProgress* progress) override;
    bool deleteFile(IURI* uri, bool undoable) override;
    bool deleteFolder(IURI* uri, bool undoable) override;
    // Links inside the tree (junctions, symbolic links) are removed as links; what they point to is
    // never touched, also when a folder is replaced by a link while the tree is deleted. A drive or
    // share root is refused. An undoable delete of an entry the shell cannot name exactly (a trailing
    // dot or blank, a path too long without "\\?\") is refused rather than sent to a neighbour.
    bool deleteFolderRecursive(IURI* uri, bool undoable) override;
    bool createFolder(IURI* folder, bool failIfExists) override;

    // Device changes of the message window become volume events.
    void onMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The listeners, newest first, each from a snapshot taken under the lock and held for its call;
    // false for an empty path or one that gives no URI.
    bool fireVolumeEvent(const String& rootPath, bool arrived);

protected:
    // The path helpers of the file operations, on Windows paths, each read in its long form.
    bool deleteFilePath(const String& path);
    bool deleteFolderPath(const String& path);
    bool deleteFolderTree(const String& folderPath);
    bool deleteUndoable(IURI* uri);
    // Empties and removes the folder at the long path, held open by the API's openFolder meanwhile;
    // false when it is missing or was swapped for something else and left.
    bool deleteTreeAt(const std::wstring& folder);
    static DWORD CALLBACK copyProgressRoutine(LARGE_INTEGER totalSize, LARGE_INTEGER transferred,
                                              LARGE_INTEGER streamSize, LARGE_INTEGER streamTransferred,
                                              DWORD streamNumber, DWORD reason, HANDLE source, HANDLE destination,
                                              LPVOID data);

private:
    // What the progress routine needs: the caller's progress object and the first error it raised,
    // which cannot pass through CopyFileExW.
    struct CopyContext {
        ICopyProgress* progress;
        volatile BOOL* cancel;
        std::exception_ptr error;
    };

    void addListener(IFileSystemVolumeListener* listener, bool owned);
    void registerShellNotification();
    // The Windows path of a "file" URI through the own paths object.
    String windowsPathOf(IURI* uri);
    // CopyFileExW into a new temporary file beside the destination, then the rename onto it.
    void copyThroughTemporary(IURI* source, IURI* destination, const String& sourcePath, const String& destinationPath,
                              bool overwrite, ICopyProgress* progress);
    [[noreturn]] void throwCopyError(IURI* source, IURI* destination, DWORD code);
    // True when a folder exists at the path.
    static bool isFolderPath(const String& path);

    CVolumeManager m_volumeManager;
    Mutex m_lock;
    TFrailArray<IFileSystemVolumeListener> m_listeners;
    P<CMessageWindow> m_messageWindow;
    uint32_t m_notificationRegistration;
    P<IPathes> m_pathes;
    // The cancel flag that Windows reads through a pointer while a copy with progress runs: a BOOL,
    // as CopyFileExW expects, set first by the destructor.
    volatile BOOL m_shuttingDown;
    // Copies running now; the destructor waits for them to end.
    volatile LONG m_runningCopies;
    Api m_api;
};

}  // namespace win32
}  // namespace kavu
