// CShellFolder: one folder of the Windows shell namespace, its absolute item id list with its
// IShellFolder. The shell file objects, the shell folder cursor and the Windows file system ask it
// about the folder's items: enumeration, attributes, names, type names and icons. The disk folders
// and files find their icons through getShellIconURIOf.
#pragma once

#include <windows.h>

#include <shlobj.h>

#include "core/object/CObject.h"
#include "core/object/P.h"
#include "core/text/String.h"
#include "core/win32/TScopedComPtr.h"
#include "data/uri/IURI.h"
#include "filesystem/shell/win32/CItemIDList.h"

namespace kavu {
namespace win32 {

// Items of the folder are passed as lists relative to it, one item each, as IEnumIDList::Next and
// CItemIDList::split give them. Failures of the naming and enumeration calls raise CError; the icon
// and type questions answer -1, false or the null string instead.
class CShellFolder : public CObject {
public:
    // Binds the folder of the absolute list; a null or empty list (or none) is the desktop, the shell
    // root, used as it is. CError "Error binding to shell folder." when the shell cannot bind it.
    explicit CShellFolder(const CItemIDList* folderList);

    const CItemIDList& getItemIDList() const { return m_list; }

    // The enumerator of the folder's items; it may hold nothing when the shell returns none. CError
    // "Error enumerating shell folder contents." on failure.
    TScopedComPtr<IEnumIDList> enumObjects(HWND window, SHCONTF flags);
    // The attributes of the mask that the item has. CError "Error obtaining shell folder item
    // information." on failure.
    SFGAOF getAttributesOf(const CItemIDList& item, SFGAOF mask);
    // The item's name of that kind, with the same error.
    String getDisplayName(const CItemIDList& item, SHGDNF flags);
    // The index in the system image list, or -1 when the folder cannot tell.
    int getIconIndex(const CItemIDList& item, bool open);
    // The file and index of the item's icon; false (file null, index -1) when the item has none.
    bool getIconLocation(const CItemIDList& item, bool open, String& file, int& index);
    // The shell's description of the item's type, or the null string.
    String getTypeName(const CItemIDList& item);
    // The item that the name (a path or a parsing name) gives, relative to this folder. A name the
    // shell refuses with the long-path prefix "\\?\" is tried again without it. CError "Error
    // obtaining ITEMIDLIST from path or name:" + name + " result:" + the HRESULT when both fail.
    P<CItemIDList> parseDisplayName(HWND window, const String& name);

    // Icons come as icon URIs for the icon factory; open asks for an open folder's icon. Null when
    // the shell gives none.
    // The item's icon: through SHGetFileInfoW, else the folder's IShellIcon ("winsysicon"), else
    // its IExtractIconW ("iconfile").
    P<IURI> getIconURI(const CItemIDList& item, bool open);
    // The icon that SHGetFileInfoW gives for an absolute list: an icon handle URI ("winHandle"), or
    // a "winsysicon" URI of its index in the system image list.
    static P<IURI> getItemIconURI(const CItemIDList* absoluteList, bool open);

private:
    // A copy of the folder's list with the item appended.
    CItemIDList absoluteListOf(const CItemIDList& item) const;

    CItemIDList m_list;
    TScopedComPtr<IShellFolder> m_folder;
};

// The icon URI of a disk file or folder that a "file" URI names, asked of its parent shell folder;
// null when the shell does not know the path or gives no icon.
P<IURI> getShellIconURIOf(IURI* fileURI, bool open);

}  // namespace win32
}  // namespace kavu
