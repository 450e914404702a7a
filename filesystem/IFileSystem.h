// IFileSystem: the operations of one file system, which takes some kinds of URI. The file system
// manager routes every operation to the file system that takes the URI in question, and is itself
// one.
#pragma once

#include <cstdint>

#include "core/collections/IConstEnum.h"
#include "core/object/IBase.h"
#include "core/object/P.h"
#include "core/text/String.h"
#include "data/uri/IURI.h"
#include "filesystem/ICopyProgress.h"
#include "filesystem/IFileInformation.h"
#include "filesystem/IFileObject.h"
#include "filesystem/IFileObjectCursor.h"
#include "filesystem/IFileSystemVolumeListener.h"
#include "filesystem/volumes/IFileSystemVolume.h"

namespace kavu {

// The order of these operations is part of the layout.
class IFileSystem : public virtual IBase {
public:
    // True when this file system takes the URI.
    virtual bool canHandle(IURI* uri) = 0;
    // True when the volume id belongs to this file system.
    virtual bool isOwnVolumeId(const String& volumeId) = 0;
    // The volume that holds the URI.
    virtual P<IFileSystemVolume> getVolumeOf(IURI* uri) = 0;
    // Raises CInvalidVolumeIDError for an id that is not its own.
    virtual P<IFileSystemVolume> getVolume(const String& volumeId) = 0;
    // The ids of its volumes, as strings.
    virtual P<IConstEnum> getVolumeIds(const String& scheme) = 0;
    // A frail entry: the file system holds no reference, so the listener must be removed first.
    virtual void addVolumeListener(IFileSystemVolumeListener* listener) = 0;
    // A strong entry, which holds a reference.
    virtual void addOwnedVolumeListener(IFileSystemVolumeListener* listener) = 0;
    // Removes the first entry with that pointer.
    virtual void removeVolumeListener(IFileSystemVolumeListener* listener) = 0;
    // The free bytes on the URI's volume that are available to the calling user.
    virtual int64_t getAvailableSpace(IURI* uri) = 0;
    // The URIs of its top-level objects.
    virtual P<IConstEnum> getRoots() = 0;
    // The URIs from the top of its namespace down to the object.
    virtual P<IConstEnum> getAncestors(IURI* uri) = 0;
    // Walks the folder's children that match the pattern.
    virtual P<IFileObjectCursor> createCursor(IURI* folder, const String& pattern) = 0;
    // Walks the folder's children as the shell lists them.
    virtual P<IFileObjectCursor> createShellCursor(IURI* folder) = 0;
    // True when the object has no place on a disk.
    virtual bool isVirtual(IURI* uri) = 0;
    // A snapshot of the object.
    virtual P<IFileObject> getFileObject(IURI* uri) = 0;
    // The file system's own icon.
    virtual P<IURI> getIconURI() = 0;
    // Holds a slot of the layout; every file system returns null and nothing calls it.
    virtual IBase* reserved(void* argument) = 0;
    // What the file says about itself.
    virtual P<IFileInformation> getFileInformation(IURI* uri) = 0;
    // Raises CMethodNotImplementedError for "IFileSystem::copyFile"; a file system that cannot copy
    // a given pair of URIs by itself raises the same, and the manager then copies through streams.
    // progress may be null.
    virtual void copyFile(IURI* source, IURI* destination, bool overwrite, ICopyProgress* progress);
    // With undoable set, the file goes to the recycle bin.
    virtual bool deleteFile(IURI* uri, bool undoable) = 0;
    virtual bool deleteFolder(IURI* uri, bool undoable) = 0;
    virtual bool deleteFolderRecursive(IURI* uri, bool undoable) = 0;
    // A folder that already exists counts as success unless failIfExists is set.
    virtual bool createFolder(IURI* folder, bool failIfExists) = 0;
};

}  // namespace kavu
