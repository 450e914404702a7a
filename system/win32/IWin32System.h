// The Windows side of the system object: what only Windows callers ask, such as the platform family.
// The global ISystem answers a cast to it.
#pragma once

#include <windows.h>

#include <shlobj.h>

#include "system/ISystem.h"

namespace kavu {
namespace win32 {

// The order of these operations is part of the layout.
class IWin32System : public virtual ISystem {
public:
    // DLL versions: the major version in the upper 16 bits, the minor version in the lower ones.
    // The library's DllGetVersion answer, or 0.
    virtual int getDllVersion(const String& dllName) = 0;
    // Read once per system object; 4.0 where the library does not tell.
    virtual int getShell32Version() = 0;
    virtual int getShlwapiVersion() = 0;
    virtual int getComctl32Version() = 0;
    // The cached version, compared unsigned, against (major << 16) + minor.
    virtual bool isShell32VersionAtLeast(int major, int minor) = 0;
    virtual bool isShlwapiVersionAtLeast(int major, int minor) = 0;
    virtual bool isComctl32VersionAtLeast(int major, int minor) = 0;

    // Shell helpers on raw item id lists. Every list returned is a new block of the shell's task
    // allocator that the caller frees with shellFree; every interface pointer returned carries one
    // reference for the caller. Failures give null; none of these raises.
    // A copy of all items but the last; the last item's copy through last when it is given. A
    // one-item list gives an empty parent, the empty list two empty lists.
    virtual ITEMIDLIST* splitItemIDList(const ITEMIDLIST* list, ITEMIDLIST** last) = 0;
    // The interface of the item's parent folder; on success last (when given) receives the copy of
    // the last item, else null.
    virtual void* bindToParentFolder(const ITEMIDLIST* list, REFIID iid, ITEMIDLIST** last) = 0;
    // The interface of the item itself; the empty list gives the desktop folder's.
    virtual void* bindToObject(const ITEMIDLIST* list, REFIID iid) = 0;
    // The item's user-interface object (IShellLinkW of a shortcut, a context menu...).
    virtual void* getUIObjectOf(const ITEMIDLIST* list, REFIID iid, HWND owner) = 0;
    // The target of a shortcut; for an item that is no shortcut a copy of it when cloneIfNotLink is
    // set, else null.
    virtual ITEMIDLIST* resolveShellLink(const ITEMIDLIST* list, bool cloneIfNotLink) = 0;
    // The desktop folder, root of the shell namespace. Named apart from ISystem::getDesktopFolder,
    // the URI of the folder the desktop shows, which takes no arguments either.
    virtual IShellFolder* getDesktopShellFolder() = 0;
    // The Windows path of the item (of the shortcut's target when resolveLink is set), folders
    // ending with "\"; null for an item without one, such as the control panel.
    virtual String getItemIDListPath(const ITEMIDLIST* list, bool resolveLink) = 0;
    // The "file" URI of that path, a folder URI for a folder; null without a path.
    virtual P<IURI> getItemIDListURI(const ITEMIDLIST* list, bool resolveLink) = 0;
    virtual ITEMIDLIST* cloneItemIDList(const ITEMIDLIST* list) = 0;
    // The shell's task allocator; null when it cannot be had.
    virtual void shellFree(void* block) = 0;
    virtual void* shellAlloc(unsigned size) = 0;

    // Whether this is the NT family (VER_PLATFORM_WIN32_NT).
    virtual bool isWindowsNT() = 0;
    // The version tests below read the true version, as getOsVersion does.
    // NT 5.0 or later, or Windows 9x 4.10 or later.
    virtual bool isWindows98Or2000OrLater() = 0;
    // NT 5.0 or later, or Windows 9x 4.90 or later.
    virtual bool isWindowsMEOr2000OrLater() = 0;
    virtual bool isWindows2000OrLater() = 0;
    // NT 5.1 or 5.2 (Server 2003 answers true as well).
    virtual bool isWindowsXP() = 0;
    virtual bool isWindowsXPOrLater() = 0;
    virtual bool isWindowsVistaOrLater() = 0;
    virtual bool isWindows7OrLater() = 0;
    virtual bool isWindows8OrLater() = 0;

    // The special folder of the CSIDL value: its "file" URI when it has a Windows path, else its
    // "shellid" URI; null when the shell does not know it.
    virtual P<IURI> getSpecialFolderURI(int csidl) = 0;

    // Whether the shell describes the item of the URI's Windows path as the recycle bin; false for a
    // path it cannot parse.
    virtual bool isRecycleBin(IURI* uri) = 0;
};

}  // namespace win32
}  // namespace kavu
