// The system object's shell helpers: item id lists copied and split in the shell's task allocator,
// binding to shell folders and their user-interface objects, shortcuts, paths of shell items, the
// recycle bin test, and handing documents to the programs associated with them.
#include <windows.h>

#include <shellapi.h>
#include <shlobj.h>
#include <shlwapi.h>

#include <cstdint>
#include <cstring>
#include <cwchar>

#include "core/win32/CScopedTaskMemory.h"
#include "core/win32/TScopedComPtr.h"
#include "data/uri/WindowsPathOf.h"
#include "filesystem/shell/win32/ShellItemURIs.h"
#include "system/win32/CSystem.h"

namespace kavu {
namespace win32 {

namespace {

const uint64_t kTerminatorBytes = 2;
// A copy gets one byte more than its items and terminator need, left zero.
const uint64_t kCopySlack = 3;

// The bytes of a list's items: of all but the last, and of the last.
struct ItemSizes {
    uint64_t parent = 0;
    uint64_t last = 0;
};

USHORT itemSizeAt(const BYTE* bytes) {
    // Items are not aligned: their sizes are read byte-wise.
    USHORT size;
    std::memcpy(&size, bytes, sizeof(size));
    return size;
}

ItemSizes measure(const ITEMIDLIST* list) {
    ItemSizes sizes;
    const BYTE* bytes = reinterpret_cast<const BYTE*>(list);
    for (USHORT size = itemSizeAt(bytes); size != 0; size = itemSizeAt(bytes)) {
        sizes.parent += sizes.last;
        sizes.last = size;
        bytes += size;
    }
    return sizes;
}

// A new list of the bytes' items, ended by the terminator; null when it cannot be allocated.
ITEMIDLIST* copyOfItems(CSystem& system, const BYTE* items, uint64_t bytes) {
    const uint64_t total = bytes + kCopySlack;
    if (total > UINT32_MAX)
        return nullptr;
    BYTE* copy = static_cast<BYTE*>(system.shellAlloc(static_cast<unsigned>(total)));
    if (!copy)
        return nullptr;
    std::memcpy(copy, items, static_cast<size_t>(bytes));
    std::memset(copy + bytes, 0, static_cast<size_t>(total - bytes));
    return reinterpret_cast<ITEMIDLIST*>(copy);
}

// The program that opens the path's kind into executable (MAX_PATH + 1 characters); false when none.
bool queryExecutable(const wchar_t* path, wchar_t* executable) {
    DWORD size = MAX_PATH;
    executable[0] = L'\0';
    return SUCCEEDED(
        AssocQueryStringW(ASSOCF_INIT_DEFAULTTOSTAR, ASSOCSTR_EXECUTABLE, path, L"open", executable, &size));
}

// What no Windows name holds. In a path handed to the shell, a quote would end the program
// command's quoted "%1" early and make what follows the program's arguments.
const wchar_t kNotInNames[] = L"\"<>|?*";
// The long-path prefix is the one place a path holds a "?".
const wchar_t kLongPathPrefix[] = L"\\\\?\\";

bool isControl(wchar_t c) {
    return c < 32 || c == 127;
}

bool holdsOnlyNameCharacters(const wchar_t* path) {
    const size_t prefix = std::wcslen(kLongPathPrefix);
    if (std::wcsncmp(path, kLongPathPrefix, prefix) == 0)
        path += prefix;
    for (; *path; ++path) {
        if (isControl(*path) || std::wcschr(kNotInNames, *path))
            return false;
    }
    return true;
}

// A URI's text holds quotes and control characters only escaped.
bool holdsOnlyURICharacters(const wchar_t* text) {
    for (; *text; ++text) {
        if (isControl(*text) || *text == L'"')
            return false;
    }
    return true;
}

}  // namespace

void* CSystem::shellAlloc(unsigned size) {
    TScopedComPtr<IMalloc> allocator;
    if (FAILED(SHGetMalloc(allocator.receive())) || !allocator.isValid())
        return nullptr;
    return allocator->Alloc(size);
}

void CSystem::shellFree(void* block) {
    TScopedComPtr<IMalloc> allocator;
    if (FAILED(SHGetMalloc(allocator.receive())) || !allocator.isValid())
        return;
    allocator->Free(block);
}

ITEMIDLIST* CSystem::cloneItemIDList(const ITEMIDLIST* list) {
    if (!list)
        return nullptr;
    const ItemSizes sizes = measure(list);
    return copyOfItems(*this, reinterpret_cast<const BYTE*>(list), sizes.parent + sizes.last);
}

ITEMIDLIST* CSystem::splitItemIDList(const ITEMIDLIST* list, ITEMIDLIST** last) {
    if (last)
        *last = nullptr;
    if (!list)
        return nullptr;
    const ItemSizes sizes = measure(list);
    const BYTE* bytes = reinterpret_cast<const BYTE*>(list);
    CScopedItemIDList parent(copyOfItems(*this, bytes, sizes.parent));
    if (!parent.isValid())
        return nullptr;
    if (last) {
        *last = copyOfItems(*this, bytes + sizes.parent, sizes.last);
        if (!*last)
            return nullptr;
    }
    return parent.detach();
}

IShellFolder* CSystem::getDesktopShellFolder() {
    TScopedComPtr<IShellFolder> desktop;
    if (FAILED(SHGetDesktopFolder(desktop.receive())))
        return nullptr;
    return desktop.detach();
}

void* CSystem::bindToObject(const ITEMIDLIST* list, REFIID iid) {
    if (!list)
        return nullptr;
    TScopedComPtr<IShellFolder> desktop(getDesktopShellFolder());
    if (!desktop.isValid())
        return nullptr;
    TScopedComPtr<IUnknown> object;
    const HRESULT result = list->mkid.cb == 0 ? desktop->QueryInterface(iid, object.receiveVoid())
                                              : desktop->BindToObject(list, nullptr, iid, object.receiveVoid());
    if (FAILED(result))
        return nullptr;
    return object.detach();
}

void* CSystem::bindToParentFolder(const ITEMIDLIST* list, REFIID iid, ITEMIDLIST** last) {
    CScopedItemIDList lastItem;
    CScopedItemIDList parent(splitItemIDList(list, last ? lastItem.receive() : nullptr));
    if (last)
        *last = nullptr;
    if (!parent.isValid())
        return nullptr;
    void* folder = bindToObject(parent.get(), iid);
    if (folder && last)
        *last = lastItem.detach();
    return folder;
}

void* CSystem::getUIObjectOf(const ITEMIDLIST* list, REFIID iid, HWND owner) {
    CScopedItemIDList last;
    TScopedComPtr<IShellFolder> folder(
        static_cast<IShellFolder*>(bindToParentFolder(list, IID_IShellFolder, last.receive())));
    if (!folder.isValid())
        return nullptr;
    LPCITEMIDLIST items[] = {last.get()};
    TScopedComPtr<IUnknown> object;
    if (FAILED(folder->GetUIObjectOf(owner, 1, items, iid, nullptr, object.receiveVoid())))
        return nullptr;
    return object.detach();
}

ITEMIDLIST* CSystem::resolveShellLink(const ITEMIDLIST* list, bool cloneIfNotLink) {
    CScopedItemIDList target;
    TScopedComPtr<IShellLinkW> link(static_cast<IShellLinkW*>(getUIObjectOf(list, IID_IShellLinkW, nullptr)));
    if (link.isValid() && FAILED(link->GetIDList(target.receive())))
        target.reset(nullptr);
    if (!target.isValid() && cloneIfNotLink)
        return cloneItemIDList(list);
    return target.detach();
}

String CSystem::getItemIDListPath(const ITEMIDLIST* list, bool resolveLink) {
    CScopedItemIDList resolved;
    if (resolveLink) {
        resolved.reset(resolveShellLink(list, true));
        list = resolved.get();
    }
    if (!list)
        return null;
    const bool isFolder =
        TScopedComPtr<IShellFolder>(static_cast<IShellFolder*>(bindToObject(list, IID_IShellFolder))).isValid();
    wchar_t buffer[521] = {};
    if (!SHGetPathFromIDListW(list, buffer))
        return null;
    String path = String::copyOf(buffer);
    // A virtual folder's parsing name ("::{clsid}"), which some shells answer as its path, and the
    // empty or relative texts of crafted items name no place on the disk.
    if (!isFullWindowsPath(path))
        return null;
    if (isFolder && !path->endsWith("\\") && !path->endsWith("/"))
        path = path + "\\";
    return path;
}

P<IURI> CSystem::getItemIDListURI(const ITEMIDLIST* list, bool resolveLink) {
    const String path = getItemIDListPath(list, resolveLink);
    if (path->isNull())
        return P<IURI>();
    return fromWindowsPath(path);
}

bool CSystem::isRecycleBin(IURI* uri) {
    if (!uri)
        return false;
    const String path = String::toUTF16(windowsPathOf(uri, false));
    CScopedItemIDList list;
    if (FAILED(SHParseDisplayName(path.wideChars(), nullptr, list.receive(), 0, nullptr)) || !list.isValid())
        return false;
    TScopedComPtr<IShellFolder> folder;
    // The last item points into the list, which keeps it.
    LPCITEMIDLIST last = nullptr;
    if (FAILED(SHBindToParent(list.get(), IID_IShellFolder, folder.receiveVoid(), &last)) || !folder.isValid())
        return false;
    SHDESCRIPTIONID description;
    ZeroMemory(&description, sizeof(description));
    if (FAILED(SHGetDataFromIDListW(folder.get(), last, SHGDFIL_DESCRIPTIONID, &description, sizeof(description))))
        return false;
    return IsEqualCLSID(description.clsid, CLSID_RecycleBin) != FALSE;
}

void CSystem::shellOpen(IURI* uri) {
    if (!uri)
        return;
    const String target = String::toUTF16(toWindowsPath(uri, true));
    const bool isPath = !uri->hasScheme() || uri->hasScheme("file");
    if (!(isPath ? holdsOnlyNameCharacters(target.wideChars()) : holdsOnlyURICharacters(target.wideChars())))
        return;
    ShellExecuteW(nullptr, L"open", target.wideChars(), nullptr, nullptr, SW_SHOWNORMAL);
}

P<IURI> CSystem::getDefaultApplication(IURI* uri) {
    if (!uri)
        return P<IURI>();
    const String path = String::toUTF16(windowsPathOf(uri, false));
    wchar_t executable[MAX_PATH + 1] = {};
    if (!queryExecutable(path.wideChars(), executable)) {
        // Some shells (Wine's) associate by extension only, as a path's association is in the end.
        const wchar_t* extension = PathFindExtensionW(path.wideChars());
        if (*extension == L'\0' || !queryExecutable(extension, executable))
            return P<IURI>();
    }
    return uriOfWindowsPath(String::copyOf(executable));
}

}  // namespace win32
}  // namespace kavu
