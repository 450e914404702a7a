// Copies and moves of the file system manager. A file system that takes the destination copies by
// itself; the copy through streams for the pairs that none copies, and the moves built on it, are
// not part of the manager yet and say so.

#include "core/errors/CMethodNotImplementedError.h"
#include "core/threads/CScopedLock.h"
#include "filesystem/CFileSystemManager.h"

namespace kavu {

void CFileSystemManager::copyFile(IURI* source, IURI* destination, bool overwrite, ICopyProgress* progress) {
    CScopedLock lock(m_lock);
    if (P<IFileSystem> fileSystem = newestFor(destination)) {
        try {
            fileSystem->copyFile(source, destination, overwrite, progress);
            return;
        } catch (const CMethodNotImplementedError&) {
            // That file system leaves this pair to the copy through streams.
        }
    }
    throw CMethodNotImplementedError(String("CFileSystemManager::copyFile"), this);
}

bool CFileSystemManager::moveFile(IURI*, IURI*, bool, ICopyProgress*) {
    throw CMethodNotImplementedError(String("CFileSystemManager::moveFile"), this);
}

bool CFileSystemManager::moveFile(IURI* source, IURI* destination, bool overwrite) {
    return moveFile(source, destination, overwrite, nullptr);
}

bool CFileSystemManager::moveFolder(IURI*, IURI*, bool) {
    throw CMethodNotImplementedError(String("CFileSystemManager::moveFolder"), this);
}

}  // namespace kavu
