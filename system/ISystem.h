// The process-wide system object, reached through getGlobal<ISystem>(): a registry of sub-systems by
// type name, periodic and deferred work on the thread that made it (workers, queued actions,
// callbacks, a message loop), the user's and the machine's folders, existence tests, the conversion
// between URIs and Windows paths and the cleaning of file names.
// It is made only by code that needs its work loop: its windows belong to the thread that makes it.
#pragma once

#include <cstdint>

#include "core/collections/IArray.h"
#include "core/collections/IEnum.h"
#include "core/globals/CGlobalObjFactory.h"
#include "core/object/IBase.h"
#include "core/object/P.h"
#include "core/text/String.h"
#include "core/threads/IAction.h"
#include "core/threads/IWorkLoopListener.h"
#include "core/threads/IWorkerManager.h"
#include "data/uri/IURI.h"
#include "filesystem/ICopyProgress.h"
#include "filesystem/IFileInformation.h"
#include "filesystem/IFileTimes.h"
#include "system/CCallbackNode.h"
#include "system/info/IProcessorInformation.h"
#include "system/network/CHardwareId.h"

namespace kavu {

// The order of these operations is part of the layout.
class ISystem : public virtual IWorkerManager {
public:
    // The running Windows as getOsVersion reports it.
    struct OsVersion {
        uint32_t major = 0;
        // 3 for Windows 8.1 and Server 2012 R2 also where Windows reports 6.2.
        uint32_t minor = 0;
        uint32_t build = 0;
        uint32_t platformId = 0;
        // 0 when they cannot be read.
        uint32_t servicePackMajor = 0;
        uint32_t servicePackMinor = 0;
        bool isNT = false;
        // The display name of getOsName.
        String name;
    };

    // Bytes, as GlobalMemoryStatusEx reports them; zeros when it fails.
    struct MemoryStatus {
        uint64_t totalVirtual = 0;
        uint64_t availableVirtual = 0;
        uint64_t totalPhysical = 0;
        uint64_t availablePhysical = 0;
    };

    virtual uint32_t getProcessId() = 0;
    // "Microsoft Windows 7 Ultimate Edition Service Pack 1 (build 7601), 64-bit"; never raises.
    virtual String getOsName() = 0;
    virtual OsVersion getOsVersion() = 0;
    virtual MemoryStatus getMemoryStatus() = 0;
    // The operating system's count of processors.
    virtual int getProcessorCount() = 0;
    // A new description on every call.
    virtual P<IProcessorInformation> getProcessorInformation() = 0;

    // The address of the head of the callback list. Nodes linked in there belong to the system
    // object, which deletes them when it goes. Only the system's thread touches the list.
    virtual CCallbackNode** getCallbackList() = 0;

    // Asks the shell to open the URI as a user's double click would: a "file" URI with the program
    // associated with its kind, any other URI by its text with the program of its scheme. Only the
    // URI goes to the shell, never a command line; whether a program started is not told. A path
    // holding what no Windows name holds (" < > | ? * or a control character), or a URI's text holding
    // a quote or a control character unescaped, goes nowhere.
    virtual void shellOpen(IURI* uri) = 0;

    // Sub-systems: objects registered under a type name, compared without regard to letter case.
    // The registry holds a reference to each entry; an object added twice has two entries.
    virtual void addSubSystem(const String& typeName, IBase* object) = 0;
    // Removes the first entry of that object under that name.
    virtual bool removeSubSystem(const String& typeName, IBase* object) = 0;
    // The first object still registered under the name; CNoSuchObjectError when there is none.
    virtual P<IBase> getSubSystem(const String& typeName) = 0;
    // The same, null when there is none.
    virtual P<IBase> findSubSystem(const String& typeName) = 0;
    // The objects under the name in the order added; the null name gives every type's objects.
    virtual P<IEnum> getSubSystems(const String& typeName) = 0;

    // The "file" URI of the running program (the process's executable, not this library).
    virtual P<IURI> getApplicationURI() = 0;
    // The "file" URI of the program that opens files of the URI's kind, or null.
    virtual P<IURI> getDefaultApplication(IURI* uri) = 0;

    // Folders come as folder URIs (ending with "/"): "file" URIs, or "shellid" URIs for shell folders
    // without a Windows path. Null when the folder cannot be found, unless said otherwise.
    // The user's local application data folder.
    virtual P<IURI> getLocalAppDataFolder() = 0;
    // The folder the user's desktop shows.
    virtual P<IURI> getDesktopFolder() = 0;
    // The process's current folder; raises the system's error when Windows cannot tell it.
    virtual P<IURI> getCurrentFolder() = 0;
    // "DOMAIN\account" where Windows can tell the domain, else the account name. Raises the system
    // error of the failing call.
    virtual String getUserName() = 0;
    // A folder by kind: 0 and 4 documents, 1 music, 2 videos, 3 pictures, 5 start-up, 6 to 8 the
    // shared pictures, videos and music, 9 the user's profile, 10 the network, 11 the computer. Other
    // kinds, and kinds whose folder is missing, give the documents folder when there is one.
    virtual P<IURI> getFolder(int kind) = 0;
    // The "shellid" URI of the folder of kinds 0 to 9 (the documents folder's for other kinds), or
    // null.
    virtual P<IURI> getFolderItem(int kind) = 0;
    // Raises the system's error when Windows cannot tell it.
    virtual P<IURI> getWindowsFolder() = 0;
    // Raises the system's error when Windows cannot tell it, rather than name the current folder.
    virtual P<IURI> getTempFolder() = 0;
    // A new, empty file in the temporary folder, remembered for deleteTempFiles. Raises what
    // createUniqueFileName raises.
    virtual P<IURI> createTempFileName(const String& prefix, const String& suffix) = 0;
    // Deletes the remembered temporary files that still exist, then forgets them all. An error
    // stops it and leaves the list as it was.
    virtual void deleteTempFiles() = 0;
    // A new, empty file in the folder (made first when missing) named prefix, eight upper-case
    // hexadecimal digits of a random number and suffix; the file reserves the name, so two callers
    // never get the same one. Only "file" folders (CURITypeNotSupportedError otherwise); a prefix or
    // suffix holding a separator raises CInvalidArgError. The system's error when no name is free.
    virtual P<IURI> createUniqueFileName(IURI* folder, const String& prefix, const String& suffix) = 0;
    // A new folder in the temporary folder; not remembered.
    virtual P<IURI> createTempFolderName(const String& prefix, const String& suffix) = 0;
    // The same as createUniqueFileName for a new, empty folder; the parent folder must exist.
    virtual P<IURI> createUniqueFolderName(IURI* folder, const String& prefix, const String& suffix) = 0;

    // "\r\n".
    virtual String getLineSeparator() = 0;

    // File operations on any URI: "file" URIs are served by the system itself, every other URI by
    // the file system manager, whose errors pass unchanged. A null URI raises CInvalidArgError.
    // Whether the file or folder that a "file" URI names exists; for other URIs, whether a file
    // does.
    virtual bool exists(IURI* uri) = 0;
    virtual bool isFolder(IURI* uri) = 0;
    // The bytes of the file (of a folder, what its directory entry tells). Wildcards are never
    // expanded. CFileNotFoundError when it does not exist.
    virtual int64_t getFileSize(IURI* uri) = 0;
    virtual P<IFileInformation> getFileInformation(IURI* uri) = 0;
    // Moves a file; an existing destination is replaced only with overwrite, and only once the
    // source stands in its place (until then it waits aside, and comes back when the move fails),
    // and never by the other kind (a file by a folder or a folder by a file).
    // progress hears (0, size) before and (size, size) after. True, or CFileError when it fails.
    virtual bool moveFile(IURI* source, IURI* destination, bool overwrite, ICopyProgress* progress) = 0;
    virtual bool moveFile(IURI* source, IURI* destination, bool overwrite) = 0;
    // The same for a folder; moving one onto itself, onto a folder above it or into itself is
    // refused with CFileError before anything moves.
    virtual bool moveFolder(IURI* source, IURI* destination, bool overwrite) = 0;
    virtual void copyFile(IURI* source, IURI* destination, bool overwrite, ICopyProgress* progress) = 0;
    virtual void copyFile(IURI* source, IURI* destination, bool overwrite) = 0;
    // A "file" source comes back as a copy of its URI, and nothing is copied. Any other source is
    // copied into a new file of the local target folder (made when missing) under its own name,
    // cleaned to one valid file name, with "-" and a number before the extension when that name is
    // taken; null when no file system knows the source. progress hears every chunk with the name,
    // and false from it cancels: null. A cancelled or failed copy leaves no file behind.
    virtual P<IURI> copyToLocalFile(IURI* source, IURI* targetFolder, ICopyProgress* progress) = 0;
    // An empty URI gives false at once.
    virtual bool deleteFile(IURI* uri) = 0;
    // To the recycle bin.
    virtual bool deleteFileUndoable(IURI* uri) = 0;
    // An empty URI gives false at once.
    virtual bool deleteFolder(IURI* uri) = 0;
    // The folder and everything in it; an empty URI gives false at once.
    virtual bool deleteFolderRecursive(IURI* uri) = 0;
    virtual bool deleteFolderUndoable(IURI* uri) = 0;
    // A folder that exists already counts as made unless failIfExists is set.
    virtual bool createFolder(IURI* uri, bool failIfExists) = 0;

    // Pumps the calling thread's messages until quit, calling the callbacks and the work-loop
    // listeners each time the queue runs empty. Returns at once when quitting already.
    virtual void runWorkLoop() = 0;
    // Waits for the calling thread's next message and dispatches it.
    virtual void processNextMessage() = 0;
    // Runs the action once, in the next work step on the system's thread, after those queued
    // before it. Holds a reference until then. Any thread may queue.
    virtual void queueAction(IAction* action) = 0;
    // Sets the quitting flag for good and wakes the work loop; any thread may call it. A WM_QUIT
    // that the system's pumps take has the same effect, and is posted again for the host's loop.
    virtual void quit() = 0;
    virtual bool isQuitting() = 0;
    // Kept for the application; the system object does not read it.
    virtual void setExitCode(int code) = 0;
    virtual int getExitCode() = 0;

    // The Windows path of a "file" or scheme-less URI; for other URIs their text when
    // uriTextIfNotFile is set, else the empty text.
    virtual String toWindowsPath(IURI* uri, bool uriTextIfNotFile) = 0;
    // The "file" URI of a drive or network path, else a relative URI with that path.
    virtual P<IURI> fromWindowsPath(const String& path) = 0;

    // Whether a ready digitiser takes touch input (never on Windows XP).
    virtual bool isTouchEnabled() = 0;

    // Disabling removes the work timer and the message window; enabling makes both anew on the
    // calling thread, which then receives the ticks.
    virtual void setWorkTimerEnabled(bool enabled) = 0;
    // Work-loop listeners belong to the system's thread: added, removed and called there only.
    // This one is held without a reference: remove it before it dies.
    virtual void addWorkLoopListener(IWorkLoopListener* listener) = 0;
    // This one is held with a reference.
    virtual void addOwnedWorkLoopListener(IWorkLoopListener* listener) = 0;
    virtual bool removeWorkLoopListener(IWorkLoopListener* listener) = 0;

    // An array of IDisplayInformation, one per display device attached to the desktop.
    virtual P<IArray> getDisplays() = 0;
    // INetworkAdapterInformation of each Ethernet and wireless adapter, in the system's order.
    virtual P<IEnum> getNetworkAdapters() = 0;
    // The times of the disk file or folder; zeros for what cannot be read.
    virtual P<IFileTimes> getFileTimes(IURI* uri) = 0;
    // Names that Windows accepts. Each character below 32, DEL and each of < > : " / \ | ? * becomes
    // the replacement, or its percent escape ("%3A") for a null replacement. Names that Windows would
    // still refuse or change are mended the same way: a trailing run of dots and blanks (so "." and
    // "..") has each character replaced, and a device name (CON, PRN, AUX, NUL, CONIN$, CONOUT$, COM
    // and LPT with a digit 0 to 9 or a superscript one to three, also before an extension) gets the
    // replacement after it, or its last character escaped. Those two mends use the escapes also for
    // an empty replacement or one ending with a dot or blank, which would not mend them. A
    // replacement holding a character invalid in names raises CInvalidArgError.
    virtual String toValidFileName(const String& name, const String& replacement) = 0;
    // The same for each "/"-separated segment of a path, "/" being kept; a ":" right after a drive
    // letter (at index 1, or 2 after a leading "/") is kept when allowDriveColon is set, and what
    // follows it is mended as a name of its own ("C:nul" names the device).
    virtual String toValidPathName(const String& name, const String& replacement, bool allowDriveColon) = 0;
    // 2 keeps the request in force (ES_CONTINUOUS), 4 keeps the display on, 8 the system; other
    // bits do nothing. False when Windows refuses.
    virtual bool setExecutionState(int flags) = 0;
    // The URI at the same place below targetFolder as uri is below sourceFolder; a path carried onto
    // a "file" folder from another scheme is cleaned for Windows. Null when uri is empty, either
    // folder is no absolute folder URI, or uri is not below sourceFolder.
    virtual P<IURI> rebaseURI(IURI* uri, IURI* sourceFolder, IURI* targetFolder) = 0;
    // The identifier of this machine: its first two network adapters and its processor.
    virtual P<CHardwareId> getHardwareId() = 0;
};

template <>
P<ISystem> createGlobal<ISystem>();

}  // namespace kavu
