// IFileSystemManager: the one process-wide file system that knows every scheme. It routes each
// operation to the registered file system that takes the URI, copies and moves across file systems,
// and passes on the volume events of its file systems. The instance is getGlobal<IFileSystemManager>().
#pragma once

#include <cstdint>

#include "core/globals/CGlobalObjFactory.h"
#include "core/object/P.h"
#include "data/uri/IURI.h"
#include "filesystem/ICopyProgress.h"
#include "filesystem/IFileSystem.h"
#include "filesystem/IFileTimes.h"

namespace kavu {

// The order of these operations is part of the layout.
class IFileSystemManager : public virtual IFileSystem {
public:
    // Holds one reference to the file system until it is removed.
    virtual void addFileSystem(IFileSystem* fileSystem) = 0;
    // Removes the first entry that is the file system.
    virtual void removeFileSystem(IFileSystem* fileSystem) = 0;
    // Raises CFileNotFoundError unless the URI names an existing file.
    virtual int64_t getFileSize(IURI* uri) = 0;
    // The times of an existing file or folder in milliseconds; raises CFileNotFoundError otherwise.
    virtual P<IFileTimes> getFileTimes(IURI* uri) = 0;
    // A file exists there; false for a folder URI (one whose path ends with "/").
    virtual bool exists(IURI* uri) = 0;
    // A folder exists there; false unless the URI is a folder URI.
    virtual bool isFolder(IURI* uri) = 0;
    // A copy followed by an undoable delete of the source.
    virtual bool moveFile(IURI* source, IURI* destination, bool overwrite, ICopyProgress* progress) = 0;
    virtual bool moveFile(IURI* source, IURI* destination, bool overwrite) = 0;
    virtual bool moveFolder(IURI* source, IURI* destination, bool replace) = 0;
};

template <>
P<IFileSystemManager> createGlobal<IFileSystemManager>();

}  // namespace kavu
