// CDesktopFileObject: the root of the shell namespace, the desktop, as a read-only file object. The
// Windows file system hands it out for the root "shellid" URI.
#pragma once

#include <cstdint>

#include "core/object/CObject.h"
#include "core/object/P.h"
#include "core/text/String.h"
#include "data/uri/IURI.h"
#include "filesystem/IFileObject.h"
#include "filesystem/shell/win32/CItemIDList.h"

namespace kavu {
namespace win32 {

// A folder without size, times or attributes; its setters raise CReadOnlyError "desktop".
class CDesktopFileObject : public CObject, public virtual IFileObject {
public:
    // CError "Error obtaining information about the shell's root item." when the shell cannot
    // describe its root.
    CDesktopFileObject();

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
    // Asked of the shell each time.
    P<IURI> getIconURI(bool open) override;
    // The null string.
    String getTypeName() override;

private:
    P<CItemIDList> m_list;
    String m_name;
    P<IURI> m_uri;
    bool m_hasSubfolders = false;
    bool m_fileSystemAncestor = false;
};

}  // namespace win32
}  // namespace kavu
