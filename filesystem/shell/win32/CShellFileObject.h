// CShellFileObject: one item of a shell folder as a file object, whether or not it lies on a disk
// (a file, a folder, the computer folder, a control panel item). The Windows file system makes one for
// a "shellid" URI; the shell folder cursor derives from it and refills it with each item it walks.
#pragma once

#include <cstdint>

#include "core/object/CObject.h"
#include "core/object/P.h"
#include "core/text/String.h"
#include "data/uri/IURI.h"
#include "filesystem/IFileObject.h"
#include "filesystem/shell/win32/CItemIDList.h"
#include "filesystem/shell/win32/CShellFolder.h"

namespace kavu {
namespace win32 {

// Items on a disk (the shell gives them a parsing path) are named by their "file" URI, read their
// size and times from the disk once, and can change their attributes and creation time; every other
// item is named by its "shellid" URI, has no size or times (-1) and is read-only.
class CShellFileObject : public CObject, public virtual IFileObject {
public:
    // Without a folder the object describes no item: kind -1, empty name, no URI.
    CShellFileObject(CShellFolder* folder, const CItemIDList* item);

    // Describes the item of the folder (a list relative to it). False when the shell reports none of
    // the attributes asked for, an item the cursor skips. Errors of the shell's calls (CError) leave
    // the object describing the item it described before.
    bool setItem(CShellFolder* folder, const CItemIDList* item);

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

protected:
    // Size and times from the disk, once per item; -1 each for an item off the disk or a file that
    // cannot be read.
    void loadFileData();

    // The folder whose items are described; the cursor sets the folder it walks before any item.
    P<CShellFolder> m_folder;

private:
    // CReadOnlyError naming the item, for the setters of an item off the disk.
    [[noreturn]] void throwReadOnly() const;

    int m_kind = -1;
    P<CItemIDList> m_itemList;
    P<IURI> m_shellURI;
    P<IURI> m_fileURI;
    P<IURI> m_uri;
    String m_name;
    int m_attributes = 0;
    bool m_canContainObjects = false;
    bool m_canContainFileSystemObjects = false;
    int64_t m_size = -1;
    int64_t m_lastAccessTime = -1;
    int64_t m_lastWriteTime = -1;
    int64_t m_creationTime = -1;
    bool m_fileDataLoaded = false;
    bool m_openIconLookedUp = false;
    bool m_normalIconLookedUp = false;
    P<IURI> m_openIconURI;
    P<IURI> m_normalIconURI;
};

}  // namespace win32
}  // namespace kavu
