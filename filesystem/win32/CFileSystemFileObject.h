// CFileSystemFileObject: the file object of one disk file, folder or drive root, a snapshot read once
// by the constructor. The Windows file system makes one for every "file" URI it is asked about, and
// the shell file objects make one for shell items on a disk.
#pragma once

#include <windows.h>

#include "core/object/CObject.h"
#include "core/object/P.h"
#include "data/uri/IURI.h"
#include "filesystem/IFileObject.h"
#include "filesystem/win32/CDiskIconURIs.h"

namespace kavu {
namespace win32 {

class CFileSystemFileObject : public CObject, public virtual IFileObject {
public:
    // Reads the entry the URI names; a missing one raises CFileNotFoundError for the URI, any other
    // failure the system error. The entry is read by its own path alone: a name that holds "*" or
    // "?" describes that entry or fails, never another entry that it would match.
    explicit CFileSystemFileObject(IURI* uri);

    int getKind() override;
    bool isFile() override;
    bool isFolder() override;
    bool canContainObjects() override;
    bool canContainFileSystemObjects() override;
    String getName() override;
    int64_t getSize() override;
    int64_t getLastAccessTime() override;
    int64_t getLastWriteTime() override;
    int64_t getCreationTime() override;
    void setCreationTime(int64_t microseconds) override;
    int getAttributes() override;
    void setAttributes(int bits) override;
    P<IURI> getURI() override;
    P<IURI> getIconURI(bool open) override;
    String getTypeName() override;

private:
    void readDriveRoot(const String& path, IURI* uri);
    void readEntry(const String& path, IURI* uri);
    int64_t timeOf(const FILETIME& time) const;

    P<IURI> m_uri;
    WIN32_FIND_DATAW m_data;
    // A drive's size and times come from the drive device, which may not answer: then they are
    // unknown (-1) rather than the failed call's values.
    bool m_sizeKnown = true;
    bool m_timesKnown = true;
    CDiskIconURIs m_icons;
};

}  // namespace win32
}  // namespace kavu
