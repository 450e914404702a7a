// IFileSystemVolumeListener: told when a file system sees a volume arrive or go. The file system
// manager listens to its file systems this way and passes the events on to its own listeners.
#pragma once

#include "core/object/IBase.h"
#include "data/uri/IURI.h"

namespace kavu {

class IFileSystem;

// The order of these operations is part of the layout.
class IFileSystemVolumeListener : public virtual IBase {
public:
    virtual void onVolumeArrived(IFileSystem* source, IURI* rootURI) = 0;
    virtual void onVolumeRemoved(IFileSystem* source, IURI* rootURI) = 0;
};

}  // namespace kavu
