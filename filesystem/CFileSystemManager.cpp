/*
 * Presents a list of file systems as one. A request goes to a registered file system that accepts
 * the URI or owns the volume id, while getVolumeIds and getRoots join the answers of the whole
 * list. Searches run from the newest registration back or from the oldest forward, depending on
 * the operation. m_lock guards the list and the listeners, and stays held during the forwarded
 * call. Towards its file systems the manager is itself a volume listener, and it passes their
 * events on to its own listeners. The size, time and existence queries build on getFileObject.
 */
#include "filesystem/CFileSystemManager.h"

#include <vector>

#include "core/collections/CArray.h"
#include "core/collections/CConstArray.h"
#include "core/errors/CError.h"
#include "core/errors/CFileNotFoundError.h"
#include "core/errors/CInvalidVolumeIDError.h"
#include "core/errors/CURITypeNotSupportedError.h"
#include "core/object/New.h"
#include "core/threads/CScopedLock.h"
#include "filesystem/CFileTimes.h"

namespace kavu {

// The array must exist before any other method runs, since count() and the searches use it without
// a test.
CFileSystemManager::CFileSystemManager() {
    createArray(m_fileSystems);
}

// The members go in reverse order: the listeners, the file systems, then the lock.
CFileSystemManager::~CFileSystemManager() = default;

int CFileSystemManager::count() const {
    return m_fileSystems->getCount();
}

// An entry that is not an IFileSystem gives null through the cast, which is why the loops over the
// list test each result.
P<IFileSystem> CFileSystemManager::fileSystemAt(int index) const {
    return P<IFileSystem>(dynamic_cast<IFileSystem*>(m_fileSystems->get(index)));
}

// Takes no lock, so the caller must hold m_lock during the search and while it uses the result.
// Going backwards lets a later registration override an earlier one: with A added before B and
// both accepting, B is returned.
P<IFileSystem> CFileSystemManager::newestThatTakes(const Takes& takes) const {
    for (int i = count() - 1; i >= 0; --i) {
        P<IFileSystem> fileSystem = fileSystemAt(i);
        if (fileSystem && takes(fileSystem.get()))
            return fileSystem;
    }
    return nullptr;
}

P<IFileSystem> CFileSystemManager::oldestThatTakes(const Takes& takes) const {
    for (int i = 0; i < count(); ++i) {
        P<IFileSystem> fileSystem = fileSystemAt(i);
        if (fileSystem && takes(fileSystem.get()))
            return fileSystem;
    }
    return nullptr;
}

P<IFileSystem> CFileSystemManager::newestFor(IURI* uri) const {
    return newestThatTakes([uri](IFileSystem* fileSystem) { return fileSystem->canHandle(uri); });
}

// The first registration wins here. isVirtual, getFileInformation, createFolder and the deletions
// choose this way, so where two file systems accept one URI they reach a different one than
// getFileObject does.
P<IFileSystem> CFileSystemManager::oldestFor(IURI* uri) const {
    return oldestThatTakes([uri](IFileSystem* fileSystem) { return fileSystem->canHandle(uri); });
}

bool CFileSystemManager::canHandle(IURI* uri) {
    CScopedLock lock(m_lock);
    return !newestFor(uri).isNull();
}

bool CFileSystemManager::isOwnVolumeId(const String& volumeId) {
    CScopedLock lock(m_lock);
    return !newestThatTakes([&](IFileSystem* fileSystem) { return fileSystem->isOwnVolumeId(volumeId); }).isNull();
}

P<IFileSystemVolume> CFileSystemManager::getVolumeOf(IURI* uri) {
    CScopedLock lock(m_lock);
    P<IFileSystem> fileSystem = newestFor(uri);
    if (!fileSystem)
        throw CURITypeNotSupportedError(uri);
    return fileSystem->getVolumeOf(uri);
}

// The owner is found by asking each file system about the id itself; no URI or scheme takes part.
// An id that none claims raises CInvalidVolumeIDError.
P<IFileSystemVolume> CFileSystemManager::getVolume(const String& volumeId) {
    CScopedLock lock(m_lock);
    P<IFileSystem> fileSystem =
        newestThatTakes([&](IFileSystem* candidate) { return candidate->isOwnVolumeId(volumeId); });
    if (!fileSystem)
        throw CInvalidVolumeIDError(volumeId);
    return fileSystem->getVolume(volumeId);
}

// Joins the parts in registration order, with the lock held while each file system is asked. A
// null part counts as nothing to add, so the result is an enumeration even when no file system
// answers. Parts of two and one entries give three, the older file system's first.
P<IConstEnum> CFileSystemManager::collect(const std::function<P<IConstEnum>(IFileSystem*)>& ask) {
    CScopedLock lock(m_lock);
    P<CConstArray> all = New<CConstArray>();
    for (int i = 0; i < count(); ++i) {
        P<IFileSystem> fileSystem = fileSystemAt(i);
        if (!fileSystem)
            continue;
        P<IConstEnum> part = ask(fileSystem.get());
        if (part)
            all->addAll(part.get());
    }
    return all->createConstEnum();
}

P<IConstEnum> CFileSystemManager::getVolumeIds(const String& scheme) {
    return collect([&](IFileSystem* fileSystem) { return fileSystem->getVolumeIds(scheme); });
}

P<IConstEnum> CFileSystemManager::getRoots() {
    return collect([](IFileSystem* fileSystem) { return fileSystem->getRoots(); });
}

void CFileSystemManager::addVolumeListener(IFileSystemVolumeListener* listener) {
    CScopedLock lock(m_lock);
    m_listeners.add(listener);
    // Only the step from no listener to one subscribes the manager to its file systems. Later
    // listeners share that subscription, because notify passes each event to the whole list.
    if (m_listeners.getCount() == 1)
        for (int i = count() - 1; i >= 0; --i)
            if (P<IFileSystem> fileSystem = fileSystemAt(i))
                fileSystem->addVolumeListener(this);
}

// Owned listeners enter by addStrong but share the list with the others, so both kinds count
// together when deciding whether this is the first one.
void CFileSystemManager::addOwnedVolumeListener(IFileSystemVolumeListener* listener) {
    CScopedLock lock(m_lock);
    m_listeners.addStrong(listener);
    if (m_listeners.getCount() == 1)
        for (int i = count() - 1; i >= 0; --i)
            if (P<IFileSystem> fileSystem = fileSystemAt(i))
                fileSystem->addVolumeListener(this);
}

void CFileSystemManager::removeVolumeListener(IFileSystemVolumeListener* listener) {
    CScopedLock lock(m_lock);
    // The result of remove is tested too: otherwise removing an unknown listener from an empty
    // list would unsubscribe the manager again.
    if (m_listeners.remove(listener) && m_listeners.getCount() == 0)
        for (int i = count() - 1; i >= 0; --i)
            if (P<IFileSystem> fileSystem = fileSystemAt(i))
                fileSystem->removeVolumeListener(this);
}

int64_t CFileSystemManager::getAvailableSpace(IURI* uri) {
    CScopedLock lock(m_lock);
    P<IFileSystem> fileSystem = newestFor(uri);
    if (!fileSystem)
        throw CURITypeNotSupportedError(uri);
    return fileSystem->getAvailableSpace(uri);
}

P<IConstEnum> CFileSystemManager::getAncestors(IURI* uri) {
    CScopedLock lock(m_lock);
    P<IFileSystem> fileSystem = newestFor(uri);
    if (!fileSystem)
        throw CURITypeNotSupportedError(uri);
    return fileSystem->getAncestors(uri);
}

P<IFileObjectCursor> CFileSystemManager::createCursor(IURI* folder, const String& pattern) {
    CScopedLock lock(m_lock);
    P<IFileSystem> fileSystem = newestFor(folder);
    if (!fileSystem)
        throw CURITypeNotSupportedError(folder);
    return fileSystem->createCursor(folder, pattern);
}

P<IFileObjectCursor> CFileSystemManager::createShellCursor(IURI* folder) {
    CScopedLock lock(m_lock);
    P<IFileSystem> fileSystem = newestFor(folder);
    if (!fileSystem)
        throw CURITypeNotSupportedError(folder);
    return fileSystem->createShellCursor(folder);
}

bool CFileSystemManager::isVirtual(IURI* uri) {
    CScopedLock lock(m_lock);
    P<IFileSystem> fileSystem = oldestFor(uri);
    if (!fileSystem)
        throw CURITypeNotSupportedError(uri);
    return fileSystem->isVirtual(uri);
}

P<IFileObject> CFileSystemManager::getFileObject(IURI* uri) {
    CScopedLock lock(m_lock);
    P<IFileSystem> fileSystem = newestFor(uri);
    if (!fileSystem)
        throw CURITypeNotSupportedError(uri);
    return fileSystem->getFileObject(uri);
}

// Asks no file system; the answer is null whatever is registered.
P<IURI> CFileSystemManager::getIconURI() {
    return nullptr;
}

IBase* CFileSystemManager::reserved(void*) {
    return nullptr;
}

P<IFileInformation> CFileSystemManager::getFileInformation(IURI* uri) {
    CScopedLock lock(m_lock);
    P<IFileSystem> fileSystem = oldestFor(uri);
    if (!fileSystem)
        throw CURITypeNotSupportedError(uri);
    return fileSystem->getFileInformation(uri);
}

// A URI that no file system accepts gives false here and in the two folder deletions, whereas
// createFolder raises CURITypeNotSupportedError for it.
bool CFileSystemManager::deleteFile(IURI* uri, bool undoable) {
    CScopedLock lock(m_lock);
    P<IFileSystem> fileSystem = oldestFor(uri);
    return fileSystem && fileSystem->deleteFile(uri, undoable);
}

bool CFileSystemManager::deleteFolder(IURI* uri, bool undoable) {
    CScopedLock lock(m_lock);
    P<IFileSystem> fileSystem = oldestFor(uri);
    return fileSystem && fileSystem->deleteFolder(uri, undoable);
}

bool CFileSystemManager::deleteFolderRecursive(IURI* uri, bool undoable) {
    CScopedLock lock(m_lock);
    P<IFileSystem> fileSystem = oldestFor(uri);
    return fileSystem && fileSystem->deleteFolderRecursive(uri, undoable);
}

bool CFileSystemManager::createFolder(IURI* folder, bool failIfExists) {
    CScopedLock lock(m_lock);
    P<IFileSystem> fileSystem = oldestFor(folder);
    if (!fileSystem)
        throw CURITypeNotSupportedError(folder);
    return fileSystem->createFolder(folder, failIfExists);
}

void CFileSystemManager::addFileSystem(IFileSystem* fileSystem) {
    CScopedLock lock(m_lock);
    m_fileSystems->add(fileSystem);
    // addVolumeListener reaches only the file systems listed at that moment, so one that joins
    // while listeners exist must be subscribed here.
    if (m_listeners.getCount() > 0)
        fileSystem->addVolumeListener(this);
}

void CFileSystemManager::removeFileSystem(IFileSystem* fileSystem) {
    CScopedLock lock(m_lock);
    const int index = m_fileSystems->indexOf(fileSystem);
    if (index < 0)
        return;
    // Kept alive for the call below when the list held its last reference.
    P<IFileSystem> removed(fileSystem);
    m_fileSystems->removeAt(index);
    // Unsubscribes without looking at the listener count, so that a file system taken off the list
    // does not go on reporting to this manager.
    removed->removeVolumeListener(this);
}

// Turns a CError from the lookup into null, so that each caller can give its own answer: exists
// returns false, getFileSize raises CFileNotFoundError. Exceptions of other types pass through.
P<IFileObject> CFileSystemManager::quietFileObject(IURI* uri) {
    try {
        return getFileObject(uri);
    } catch (const CError&) {
        return nullptr;
    }
}

namespace {

// The null test must stay first, as isEmpty is called on the URI.
bool namesNothing(IURI* uri) {
    return !uri || uri->isEmpty();
}

}  // namespace

int64_t CFileSystemManager::getFileSize(IURI* uri) {
    if (namesNothing(uri) || uri->isFolder())
        throw CFileNotFoundError(uri);
    P<IFileObject> object = quietFileObject(uri);
    if (!object || object->isFolder())
        throw CFileNotFoundError(uri);
    return object->getSize();
}

// Unlike getFileSize it does not ask whether the object is a folder, so a folder named without the
// trailing "/" gets its times.
P<IFileTimes> CFileSystemManager::getFileTimes(IURI* uri) {
    if (namesNothing(uri) || uri->isFolder())
        throw CFileNotFoundError(uri);
    P<IFileObject> object = quietFileObject(uri);
    if (!object)
        throw CFileNotFoundError(uri);
    // Dividing by 1000 hands CFileTimes a unit a thousand times as long as the file object's.
    return New<CFileTimes>(object->getCreationTime() / 1000, object->getLastAccessTime() / 1000,
                           object->getLastWriteTime() / 1000);
}

// True for files only: a URI ending in "/" is answered false before any lookup, and isFolder is
// the query for those.
bool CFileSystemManager::exists(IURI* uri) {
    if (namesNothing(uri) || uri->isFolder())
        return false;
    P<IFileObject> object = quietFileObject(uri);
    return object && object->isFile();
}

// Needs both the trailing "/" in the URI and a file object that calls itself a folder, so
// "C:/Temp" without the slash reads as false even where the folder exists.
bool CFileSystemManager::isFolder(IURI* uri) {
    if (namesNothing(uri) || !uri->isFolder())
        return false;
    P<IFileObject> object = quietFileObject(uri);
    return object && object->isFolder();
}

// The calls run with m_lock held. Since they go through the snapshot, a listener added during an
// event first hears the next one, and one removed meanwhile can still be called for this one.
void CFileSystemManager::notify(const std::function<void(IFileSystemVolumeListener*)>& call) {
    CScopedLock lock(m_lock);
    // A snapshot with a reference to each, newest first: a listener may remove itself or another
    // during the event.
    std::vector<PFrail<IFileSystemVolumeListener>> listeners;
    listeners.reserve(static_cast<size_t>(m_listeners.getCount()));
    for (int i = m_listeners.getCount() - 1; i >= 0; --i)
        listeners.push_back(m_listeners.get(i));
    for (const PFrail<IFileSystemVolumeListener>& listener : listeners)
        if (listener.get())
            call(listener.get());
}

// The reporting file system is dropped and the manager named as the source instead, so listeners
// deal with the manager alone.
void CFileSystemManager::onVolumeArrived(IFileSystem*, IURI* rootURI) {
    notify([&](IFileSystemVolumeListener* listener) { listener->onVolumeArrived(this, rootURI); });
}

void CFileSystemManager::onVolumeRemoved(IFileSystem*, IURI* rootURI) {
    notify([&](IFileSystemVolumeListener* listener) { listener->onVolumeRemoved(this, rootURI); });
}

}  // namespace kavu
