#include "filesystem/shell/win32/CShellFileObject.h"

#include <windows.h>

#include <shlobj.h>

#include <typeinfo>

#include "core/errors/CException.h"
#include "core/errors/CInvalidArgError.h"
#include "core/errors/CReadOnlyError.h"
#include "filesystem/shell/win32/ShellItemURIs.h"
#include "filesystem/win32/CFileSystemFileObject.h"
#include "system/SystemWindowsPathOf.h"

namespace kavu {
namespace win32 {

namespace {

// What an item is asked about: whether it lies on a disk, is a folder (one the shell does not browse
// in place) and may hold disk items, and its hidden and read-only flags.
const SFGAOF kAttributeMask =
    SFGAO_FILESYSTEM | SFGAO_FOLDER | SFGAO_FILESYSANCESTOR | SFGAO_BROWSABLE | SFGAO_HIDDEN | SFGAO_READONLY;

}  // namespace

CShellFileObject::CShellFileObject(CShellFolder* folder, const CItemIDList* item) {
    if (folder)
        setItem(folder, item);
}

bool CShellFileObject::setItem(CShellFolder* folder, const CItemIDList* item) {
    // The error names the class alone: the constructor calls this, and an error must not hold a
    // reference to an object that is never made.
    if (!folder || !item || item->isNull())
        throw CInvalidArgError("item", "CShellFileObject::setItem", nullptr, &typeid(CShellFileObject));

    // Everything is read before anything is kept, so an item the shell cannot describe leaves the
    // object whole: a name of one item never goes with the lists or URIs of another.
    // Some shells answer more attributes than were asked for.
    const SFGAOF attributes = folder->getAttributesOf(*item, kAttributeMask) & kAttributeMask;
    // An item the shell browses in place (a zip file, say) counts as a file.
    const bool isFolder = (attributes & SFGAO_FOLDER) && !(attributes & SFGAO_BROWSABLE);
    const bool mayHoldFileSystemItems = isFolder && (attributes & SFGAO_FILESYSANCESTOR);
    int bits = 0;
    if (attributes & SFGAO_HIDDEN)
        bits |= kHidden;
    if (attributes & SFGAO_READONLY)
        bits |= kReadOnly;

    const String name = folder->getDisplayName(*item, SHGDN_INFOLDER);
    String path = null;
    if (attributes & SFGAO_FILESYSTEM) {
        path = folder->getDisplayName(*item, SHGDN_FORPARSING);
        if (!path->isNull() && isFolder && !path->endsWith("/") && !path->endsWith("\\"))
            path += "\\";
    }

    P<CItemIDList> itemList = item->clone();
    P<CItemIDList> absoluteList = folder->getItemIDList().clone();
    absoluteList->append(*itemList);
    P<IURI> shellURI = itemIDListToURI(*absoluteList, isFolder);
    P<IURI> fileURI = path->isNull() ? nullptr : systemUriOfWindowsPath(path);

    m_folder = folder;
    m_kind = isFolder ? kFolder : kFile;
    m_itemList = std::move(itemList);
    m_shellURI = std::move(shellURI);
    m_fileURI = std::move(fileURI);
    m_uri = m_fileURI ? m_fileURI : m_shellURI;
    m_name = name;
    m_attributes = bits;
    m_canContainObjects = isFolder;
    m_canContainFileSystemObjects = mayHoldFileSystemItems;
    m_fileDataLoaded = false;
    m_openIconLookedUp = false;
    m_normalIconLookedUp = false;
    m_openIconURI = nullptr;
    m_normalIconURI = nullptr;
    return attributes != 0;
}

int CShellFileObject::getKind() {
    return m_kind;
}

bool CShellFileObject::isFile() {
    return m_kind == kFile;
}

bool CShellFileObject::isFolder() {
    return m_kind == kFolder;
}

bool CShellFileObject::canContainObjects() {
    return m_canContainObjects;
}

bool CShellFileObject::canContainFileSystemObjects() {
    return m_canContainFileSystemObjects;
}

String CShellFileObject::getName() {
    return m_name;
}

int64_t CShellFileObject::getSize() {
    loadFileData();
    return m_size;
}

int64_t CShellFileObject::getLastAccessTime() {
    loadFileData();
    return m_lastAccessTime;
}

int64_t CShellFileObject::getLastWriteTime() {
    loadFileData();
    return m_lastWriteTime;
}

int64_t CShellFileObject::getCreationTime() {
    loadFileData();
    return m_creationTime;
}

void CShellFileObject::setCreationTime(int64_t microseconds) {
    if (!m_fileURI)
        throwReadOnly();
    CFileSystemFileObject file(m_fileURI);
    file.setCreationTime(microseconds);
    if (m_fileDataLoaded)
        m_creationTime = file.getCreationTime();
}

int CShellFileObject::getAttributes() {
    return m_attributes;
}

void CShellFileObject::setAttributes(int bits) {
    if (!m_fileURI)
        throwReadOnly();
    CFileSystemFileObject file(m_fileURI);
    file.setAttributes(bits);
    m_attributes = file.getAttributes();
}

P<IURI> CShellFileObject::getURI() {
    return m_uri;
}

P<IURI> CShellFileObject::getIconURI(bool open) {
    bool& lookedUp = open ? m_openIconLookedUp : m_normalIconLookedUp;
    P<IURI>& uri = open ? m_openIconURI : m_normalIconURI;
    if (!lookedUp) {
        uri = m_itemList ? m_folder->getIconURI(*m_itemList, open) : nullptr;
        lookedUp = true;
    }
    return uri;
}

String CShellFileObject::getTypeName() {
    if (!m_itemList)
        return null;
    return m_folder->getTypeName(*m_itemList);
}

void CShellFileObject::loadFileData() {
    if (m_fileDataLoaded)
        return;
    m_size = m_lastAccessTime = m_lastWriteTime = m_creationTime = -1;
    if (m_fileURI) {
        try {
            CFileSystemFileObject file(m_fileURI);
            const int64_t size = file.getSize();
            const int64_t lastAccess = file.getLastAccessTime();
            const int64_t lastWrite = file.getLastWriteTime();
            const int64_t creation = file.getCreationTime();
            m_size = size;
            m_lastAccessTime = lastAccess;
            m_lastWriteTime = lastWrite;
            m_creationTime = creation;
        } catch (const CException&) {
            // A file that vanished or cannot be read has no size and no times.
        }
    }
    m_fileDataLoaded = true;
}

void CShellFileObject::throwReadOnly() const {
    throw CReadOnlyError(m_uri ? m_uri->toString() : String());
}

}  // namespace win32
}  // namespace kavu
