/*
 * Describes the root of the shell from a single query made at construction. The getters then
 * answer from the stored members, or with fixed values where the root has nothing to tell, such as
 * -1 for its size and times. The icon is the exception: each request passes the stored item list
 * on to CShellFolder.
 */
#include "filesystem/shell/win32/CDesktopFileObject.h"

#include <windows.h>

#include <shellapi.h>
#include <shlobj.h>

#include "core/errors/CError.h"
#include "core/errors/CReadOnlyError.h"
#include "filesystem/shell/win32/CShellFolder.h"
#include "filesystem/shell/win32/ShellItemURIs.h"

namespace kavu {
namespace win32 {

namespace {

[[noreturn]] void throwRootError() {
    throw CError(String("Error obtaining information about the shell's root item."));
}

}  // namespace

CDesktopFileObject::CDesktopFileObject() : m_list(getSpecialFolderItemIDList(CSIDL_DESKTOP)) {
    // The list is dereferenced below, so a missing one has to stop construction here.
    if (!m_list)
        throwRootError();
    SHFILEINFOW info = {};
    // Only these two attributes are asked for.
    info.dwAttributes = SFGAO_HASSUBFOLDER | SFGAO_FILESYSANCESTOR;
    // SHGFI_PIDL makes the first argument an item id list instead of a path, hence the cast.
    // SHGFI_ATTR_SPECIFIED makes dwAttributes an input as well as an output, so the mask must be
    // set before the call.
    if (!SHGetFileInfoW(reinterpret_cast<LPCWSTR>(m_list->get()), 0, &info, sizeof(info),
                        SHGFI_PIDL | SHGFI_DISPLAYNAME | SHGFI_ATTRIBUTES | SHGFI_ATTR_SPECIFIED))
        throwRootError();
    info.szDisplayName[ARRAYSIZE(info.szDisplayName) - 1] = L'\0';
    m_name = String::fromUTF16(info.szDisplayName);
    m_hasSubfolders = (info.dwAttributes & SFGAO_HASSUBFOLDER) != 0;
    m_fileSystemAncestor = (info.dwAttributes & SFGAO_FILESYSANCESTOR) != 0;
    // The second argument marks the item as a folder, just as CShellFileObject::setItem passes it
    // for its items.
    m_uri = itemIDListToURI(*m_list, true);
}

int CDesktopFileObject::getKind() {
    return kFolder;
}

bool CDesktopFileObject::isFile() {
    return false;
}

bool CDesktopFileObject::isFolder() {
    return true;
}

bool CDesktopFileObject::canContainObjects() {
    return m_hasSubfolders;
}

bool CDesktopFileObject::canContainFileSystemObjects() {
    return m_fileSystemAncestor;
}

String CDesktopFileObject::getName() {
    return m_name;
}

int64_t CDesktopFileObject::getSize() {
    return -1;
}

int64_t CDesktopFileObject::getLastAccessTime() {
    return -1;
}

int64_t CDesktopFileObject::getLastWriteTime() {
    return -1;
}

int64_t CDesktopFileObject::getCreationTime() {
    return -1;
}

void CDesktopFileObject::setCreationTime(int64_t) {
    throw CReadOnlyError("desktop");
}

int CDesktopFileObject::getAttributes() {
    return 0;
}

void CDesktopFileObject::setAttributes(int) {
    throw CReadOnlyError("desktop");
}

P<IURI> CDesktopFileObject::getURI() {
    return m_uri;
}

P<IURI> CDesktopFileObject::getIconURI(bool open) {
    return CShellFolder::getItemIconURI(m_list, open);
}

String CDesktopFileObject::getTypeName() {
    return null;
}

}  // namespace win32
}  // namespace kavu
