// CFileSystemFolderCursor: walks the entries of one disk folder, optionally those that match a file
// name pattern, and between two steps is the file object of its current entry. The Windows file
// system's createCursor hands it out for "file" URIs; the folder copy walks source folders with it.
#pragma once

#include <windows.h>

#include "core/object/CObject.h"
#include "core/object/P.h"
#include "core/win32/CScopedFindHandle.h"
#include "data/uri/CURI.h"
#include "filesystem/IFileObjectCursor.h"
#include "filesystem/win32/CDiskIconURIs.h"

namespace kavu {
namespace win32 {

class CFileSystemFolderCursor : public CObject, public virtual IFileObjectCursor {
public:
    // An empty or null pattern walks every entry. A missing or unreadable folder gives an empty cursor,
    // but a pattern holding a separator or "..", or made of dots and blanks alone ("."), raises
    // CInvalidArgError: it would reach outside the folder or name the folder itself. A folder URI
    // written without its trailing "/" is taken as if it had one.
    CFileSystemFolderCursor(IURI* folder, const String& pattern);

    // IFileObjectCursor
    bool next() override;
    P<IFileObjectCursor> openFolder() override;

    // IFileObject, of the current entry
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
    // Always null: the cursor does not ask the file types.
    String getTypeName() override;

private:
    // Moves to the next entry; the search closes when none is left.
    void fetchNext();
    void skipDotEntries();

    CURI m_folder;
    // The URIs of the entries, made from the folder's.
    CURI::CChildren m_children;
    WIN32_FIND_DATAW m_data;
    CScopedFindHandle m_search;
    bool m_first = true;
    CDiskIconURIs m_icons;
};

}  // namespace win32
}  // namespace kavu
