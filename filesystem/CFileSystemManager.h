// CFileSystemManager: the process-wide file system that routes every operation to the registered file
// system that takes the URI, and passes its file systems' volume events on to its own listeners. One
// recursive lock guards both lists and is held while a file system or a listener works, so those may
// call back into the manager on the same thread.
#pragma once

#include <functional>

#include "core/collections/IArray.h"
#include "core/collections/TFrailArray.h"
#include "core/object/CObject.h"
#include "core/object/P.h"
#include "core/threads/Mutex.h"
#include "filesystem/IFileSystemManager.h"
#include "filesystem/IFileSystemVolumeListener.h"

namespace kavu {

class CFileSystemManager : public CObject, public virtual IFileSystemManager, public virtual IFileSystemVolumeListener {
public:
    CFileSystemManager();
    ~CFileSystemManager() override;
    CFileSystemManager(const CFileSystemManager&) = delete;
    CFileSystemManager& operator=(const CFileSystemManager&) = delete;

    // IFileSystem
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
    // Null: the manager has no icon of its own.
    P<IURI> getIconURI() override;
    IBase* reserved(void* argument) override;
    P<IFileInformation> getFileInformation(IURI* uri) override;
    void copyFile(IURI* source, IURI* destination, bool overwrite, ICopyProgress* progress) override;
    bool deleteFile(IURI* uri, bool undoable) override;
    bool deleteFolder(IURI* uri, bool undoable) override;
    bool deleteFolderRecursive(IURI* uri, bool undoable) override;
    bool createFolder(IURI* folder, bool failIfExists) override;

    // IFileSystemManager
    void addFileSystem(IFileSystem* fileSystem) override;
    void removeFileSystem(IFileSystem* fileSystem) override;
    int64_t getFileSize(IURI* uri) override;
    P<IFileTimes> getFileTimes(IURI* uri) override;
    bool exists(IURI* uri) override;
    bool isFolder(IURI* uri) override;
    bool moveFile(IURI* source, IURI* destination, bool overwrite, ICopyProgress* progress) override;
    bool moveFile(IURI* source, IURI* destination, bool overwrite) override;
    bool moveFolder(IURI* source, IURI* destination, bool replace) override;

    // Copies the folder source into the folder destination, child by child through the file systems
    // that take them; links to folders in the tree are left out. A destination inside the source is
    // refused before anything is written. True when it returns; every failure raises.
    bool copyFolderTree(IURI* source, IURI* destination, bool replace);

    // IFileSystemVolumeListener: the event goes to every listener, newest first, with the manager as
    // its source.
    void onVolumeArrived(IFileSystem* source, IURI* rootURI) override;
    void onVolumeRemoved(IFileSystem* source, IURI* rootURI) override;

private:
    // Copies the children of source into the folder destination, which is new; with clean each name
    // is cleaned for Windows and kept unique among the names written.
    // fresh: destination is a folder this copy made on disk, which holds nothing but what it copies.
    void copyTreeInto(IURI* source, IURI* destination, bool clean, bool fresh = false);
    // copyFile, which first sweeps the destination's folder when sweep is set.
    void copyOneFile(IURI* source, IURI* destination, bool overwrite, ICopyProgress* progress, bool sweep);

    using Takes = std::function<bool(IFileSystem*)>;

    int count() const;
    P<IFileSystem> fileSystemAt(int index) const;
    // The first file system that takes it, searched from the newest or from the oldest; null when
    // none does. Call with the lock held.
    P<IFileSystem> newestThatTakes(const Takes& takes) const;
    P<IFileSystem> oldestThatTakes(const Takes& takes) const;
    P<IFileSystem> newestFor(IURI* uri) const;
    P<IFileSystem> oldestFor(IURI* uri) const;
    // Every file system's enumeration, oldest first, in one.
    P<IConstEnum> collect(const std::function<P<IConstEnum>(IFileSystem*)>& ask);
    // The manager's own getFileObject with every CError taken for "no object".
    P<IFileObject> quietFileObject(IURI* uri);
    void notify(const std::function<void(IFileSystemVolumeListener*)>& call);

    Mutex m_lock;
    P<IArray> m_fileSystems;
    TFrailArray<IFileSystemVolumeListener> m_listeners;
};

}  // namespace kavu
