/*
 * Binds to one shell folder and answers questions about its items, which callers pass as lists
 * relative to that folder. The folder's own COM interface takes those lists as they are, while
 * SHGetFileInfoW counts from the desktop, so absoluteListOf first puts the folder's list in front.
 * An icon is looked up by asking SHGetFileInfoW, then the folder's interfaces, until one answers,
 * and the result is a URI rather than a picture. getShellIconURIOf enters the same path from a
 * file URI, by binding to the parent folder and having it parse the last name.
 */
#include "filesystem/shell/win32/CShellFolder.h"

#include <shellapi.h>
#include <shlwapi.h>

#include <string>
#include <vector>

#include "core/errors/CError.h"
#include "core/object/New.h"
#include "core/text/WideText.h"
#include "core/win32/CScopedIcon.h"
#include "core/win32/CScopedTaskMemory.h"
#include "data/text/NumberConversion.h"
#include "filesystem/icons/win32/CWin32IconHandleURI.h"
#include "filesystem/icons/win32/IconURIs.h"
#include "filesystem/shell/win32/ShellItemURIs.h"
#include "system/SystemWindowsPathOf.h"

namespace kavu {
namespace win32 {

namespace {

// Four characters once the escapes are read: the prefix that lets Win32 file calls take paths
// beyond the usual length limit.
const wchar_t kLongPathPrefix[] = L"\\\\?\\";

[[noreturn]] void throwItemInformationError() {
    throw CError(String("Error obtaining shell folder item information."));
}

// The shell's calls take the items as an array of child lists.
PCUITEMID_CHILD childOf(const CItemIDList& item) {
    // The cast changes only the type; the list must hold a single item relative to the folder that
    // is asked.
    return static_cast<PCUITEMID_CHILD>(item.get());
}

HRESULT parseName(IShellFolder* folder, HWND window, const String& name, CScopedItemIDList& list) {
    // A writable copy: ParseDisplayName takes a non-const text.
    std::wstring text = wideNameOf(name, "name holding U+0000", "CShellFolder::parseDisplayName");
    // Starts as null, so the reset below is valid after a failed call too, and also drops whatever
    // an earlier attempt left in the list.
    PIDLIST_RELATIVE parsed = nullptr;
    const HRESULT result = folder->ParseDisplayName(window, nullptr, text.data(), nullptr, &parsed, nullptr);
    list.reset(parsed);
    return result;
}

}  // namespace

// The list must be absolute, because the binding starts at the desktop folder.
CShellFolder::CShellFolder(const CItemIDList* folderList) {
    if (folderList)
        m_list.assign(*folderList);
    TScopedComPtr<IShellFolder> desktop;
    if (FAILED(SHGetDesktopFolder(desktop.receive())) || !desktop)
        throw CError(String("Error binding to shell folder."));
    // Both forms stand for the root, which the desktop folder already is, so there is no item to
    // bind to.
    if (m_list.isNull() || m_list.isEmpty()) {
        m_folder = std::move(desktop);
        return;
    }
    if (FAILED(desktop->BindToObject(m_list.get(), nullptr, IID_IShellFolder, m_folder.receiveVoid())) || !m_folder)
        throw CError(String("Error binding to shell folder."));
}

TScopedComPtr<IEnumIDList> CShellFolder::enumObjects(HWND window, SHCONTF flags) {
    TScopedComPtr<IEnumIDList> items;
    // S_FALSE counts as success here and can come with a null enumerator when there is nothing to
    // list, so callers have to test the result.
    if (FAILED(m_folder->EnumObjects(window, flags, items.receive())))
        throw CError(String("Error enumerating shell folder contents."));
    return items;
}

SFGAOF CShellFolder::getAttributesOf(const CItemIDList& item, SFGAOF mask) {
    PCUITEMID_CHILD items[] = {childOf(item)};
    // Goes in as the attributes asked for and comes back as those the item has.
    SFGAOF attributes = mask;
    if (FAILED(m_folder->GetAttributesOf(1, items, &attributes)))
        throwItemInformationError();
    return attributes;
}

String CShellFolder::getDisplayName(const CItemIDList& item, SHGDNF flags) {
    STRRET name = {};
    if (FAILED(m_folder->GetDisplayNameOf(childOf(item), flags, &name)))
        throwItemInformationError();
    // StrRetToStrW frees the text that the STRRET may hold, also when it fails.
    CScopedTaskString text;
    // The item is passed along because a STRRET may hold an offset into the item's list instead of
    // a text.
    if (FAILED(StrRetToStrW(&name, childOf(item), text.receive())) || !text)
        throwItemInformationError();
    return String::fromUTF16(text.get());
}

int CShellFolder::getIconIndex(const CItemIDList& item, bool open) {
    TScopedComPtr<IShellIcon> shellIcon;
    if (FAILED(m_folder->QueryInterface(IID_IShellIcon, shellIcon.receiveVoid())) || !shellIcon)
        return -1;
    int index = -1;
    // S_FALSE is a success code that means no icon was found, so only S_OK is accepted. The -1
    // sends getIconURI on to getIconLocation.
    if (shellIcon->GetIconOf(childOf(item), open ? GIL_OPENICON : 0, &index) != S_OK)
        return -1;
    return index;
}

bool CShellFolder::getIconLocation(const CItemIDList& item, bool open, String& file, int& index) {
    file = null;
    PCUITEMID_CHILD items[] = {childOf(item)};
    TScopedComPtr<IExtractIconW> extract;
    if (SUCCEEDED(m_folder->GetUIObjectOf(nullptr, 1, items, IID_IExtractIconW, nullptr, extract.receiveVoid())) &&
        extract) {
        const UINT kBufferLength = 2000;
        // One character longer than the shell is told. If it fills all 2000 without a terminator,
        // the zero at position 2000 still ends the text.
        std::vector<wchar_t> buffer(kBufferLength + 1, L'\0');
        int found = index;
        UINT flags = 0;
        if (extract->GetIconLocation(open ? GIL_OPENICON : 0, buffer.data(), kBufferLength, &found, &flags) == S_OK) {
            buffer[kBufferLength] = L'\0';
            file = String::fromUTF16(buffer.data());
            index = found;
            return true;
        }
    }
    index = -1;
    return false;
}

String CShellFolder::getTypeName(const CItemIDList& item) {
    const CItemIDList absolute = absoluteListOf(item);
    SHFILEINFOW info = {};
    if (!SHGetFileInfoW(reinterpret_cast<LPCWSTR>(absolute.get()), 0, &info, sizeof(info), SHGFI_PIDL | SHGFI_TYPENAME))
        return null;
    info.szTypeName[ARRAYSIZE(info.szTypeName) - 1] = L'\0';
    return String::fromUTF16(info.szTypeName);
}

P<CItemIDList> CShellFolder::parseDisplayName(HWND window, const String& name) {
    CScopedItemIDList list;
    HRESULT result = parseName(m_folder.get(), window, name, list);
    // The second try gives the shell the plain form, so "\\?\C:\Temp" is parsed as "C:\Temp". A
    // name without the prefix gets one try.
    if (FAILED(result) && name->startsWith(kLongPathPrefix))
        result = parseName(m_folder.get(), window, name.replace(kLongPathPrefix, L""), list);
    if (FAILED(result) || !list) {
        throw CError(String("Error obtaining ITEMIDLIST from path or name:") + name +
                     " result:" + intToString(static_cast<int>(result)));
    }
    // The new object takes the pointer over without copying, so the scoped list must let go of it
    // or the memory would be freed twice.
    return New<CItemIDList>(list.detach(), false);
}

P<IURI> CShellFolder::getIconURI(const CItemIDList& item, bool open) {
    const CItemIDList absolute = absoluteListOf(item);
    if (P<IURI> uri = getItemIconURI(&absolute, open))
        return uri;
    const int index = getIconIndex(item, open);
    if (index != -1)
        return createSystemIconURI(index);
    String file;
    int fileIndex = 0;
    if (getIconLocation(item, open, file, fileIndex))
        return createIconFileURI(file, fileIndex);
    // None of the three sources knows an icon; callers must expect null.
    return nullptr;
}

P<IURI> CShellFolder::getItemIconURI(const CItemIDList* absoluteList, bool open) {
    if (!absoluteList || absoluteList->isNull())
        return nullptr;
    // With overlays first, then the plain index, then the icon itself, as far as the shell answers.
    const UINT kAttempts[] = {
        SHGFI_PIDL | SHGFI_SMALLICON | SHGFI_SYSICONINDEX | SHGFI_ADDOVERLAYS | SHGFI_LINKOVERLAY,
        SHGFI_PIDL | SHGFI_SMALLICON | SHGFI_SYSICONINDEX,
        SHGFI_PIDL | SHGFI_SMALLICON | SHGFI_ICON | SHGFI_ADDOVERLAYS | SHGFI_LINKOVERLAY,
    };
    const LPCWSTR list = reinterpret_cast<LPCWSTR>(absoluteList->get());
    // Only a failed call moves on to the next set of flags. A call that succeeds ends the loop
    // even when it brings neither a handle nor an index; the null it then returns lets getIconURI
    // ask the folder itself.
    for (UINT flags : kAttempts) {
        SHFILEINFOW info = {};
        if (!SHGetFileInfoW(list, 0, &info, sizeof(info), flags | (open ? SHGFI_OPENICON : 0)))
            continue;
        if (info.hIcon) {
            // A handle obtained with SHGFI_ICON is the caller's to destroy. The scoped icon covers
            // the case that New throws, and it lets go only once the URI object holds the handle.
            CScopedIcon icon(info.hIcon);
            P<IURI> uri = New<CWin32IconHandleURI>(icon.get());
            icon.detach();
            return uri;
        }
        if (info.iIcon != -1)
            return createSystemIconURI(info.iIcon);
        return nullptr;
    }
    return nullptr;
}

P<IURI> getShellIconURIOf(IURI* fileURI, bool open) {
    if (!fileURI)
        return nullptr;
    try {
        P<CItemIDList> list = itemIDListOfPath(systemWindowsPathOf(fileURI, false));
        // What remains is the parent folder's list. If there was no item to drop, the path names
        // the root itself, so the desktop's list is asked about instead.
        if (!list->removeLast()) {
            P<CItemIDList> desktop = getSpecialFolderItemIDList(CSIDL_DESKTOP);
            return CShellFolder::getItemIconURI(desktop, open);
        }
        CShellFolder parent(list);
        String name = fileURI->getName();
        // A drive root is named by its letter and colon; the computer folder knows it with a backslash.
        if (name->getLength() == 2 && !name->find(static_cast<unsigned int>(':')).isNone())
            name += "\\";
        // Parsed by the parent, the name gives a list relative to it, which is the form getIconURI
        // needs; the list made from the path was absolute.
        P<CItemIDList> item = parent.parseDisplayName(nullptr, name);
        return parent.getIconURI(*item, open);
    } catch (const CException&) {
        // A CException from any step above ends here, so callers see a missing icon and not an
        // error.
        return nullptr;
    }
}

CItemIDList CShellFolder::absoluteListOf(const CItemIDList& item) const {
    // Works on a copy, so the folder's own list stays as it is. For the desktop folder that list
    // has no items, and the result equals the item.
    CItemIDList absolute(m_list);
    absolute.append(item);
    return absolute;
}

}  // namespace win32
}  // namespace kavu
