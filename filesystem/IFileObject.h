// IFileObject: one file or folder of any file system, with its kind, name, size, times, attributes,
// URI, icon and type name. File systems hand them out for URIs; folder cursors are file objects too.
#pragma once

#include <cstdint>

#include "core/object/IBase.h"
#include "core/object/P.h"
#include "core/text/String.h"
#include "data/uri/IURI.h"

namespace kavu {

// The order of these operations is part of the layout.
class IFileObject : public virtual IBase {
public:
    // The attribute bits of getAttributes and setAttributes. Hidden is bit 0 and read-only bit 1,
    // the reverse of the Windows values.
    static constexpr int kHidden = 1;
    static constexpr int kReadOnly = 2;

    // The kinds of getKind.
    static constexpr int kFile = 0;
    static constexpr int kFolder = 1;

    virtual int getKind() = 0;
    virtual bool isFile() = 0;
    virtual bool isFolder() = 0;
    // The object can have children.
    virtual bool canContainObjects() = 0;
    // The object can have children that are files or folders on a disk.
    virtual bool canContainFileSystemObjects() = 0;
    // The name to show.
    virtual String getName() = 0;
    // Bytes; -1 when the object has no size that can be read.
    virtual int64_t getSize() = 0;
    // Times are microseconds since 1900-01-01 00:00 UTC; -1 when the object has no such time.
    virtual int64_t getLastAccessTime() = 0;
    virtual int64_t getLastWriteTime() = 0;
    virtual int64_t getCreationTime() = 0;
    virtual void setCreationTime(int64_t microseconds) = 0;
    // kHidden and kReadOnly; no other bit is used.
    virtual int getAttributes() = 0;
    // Writes both bits: a clear bit clears its attribute.
    virtual void setAttributes(int bits) = 0;
    virtual P<IURI> getURI() = 0;
    // The URI of the object's icon, of the open folder when open is set; null when there is none.
    virtual P<IURI> getIconURI(bool open) = 0;
    // A description of the kind of file, such as the shell shows; null when there is none.
    virtual String getTypeName() = 0;
};

}  // namespace kavu
