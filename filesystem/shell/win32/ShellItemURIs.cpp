#include "filesystem/shell/win32/ShellItemURIs.h"

#include <windows.h>

#include <shlobj.h>

#include <cstring>
#include <vector>

#include "core/errors/CError.h"
#include "core/errors/CParseError.h"
#include "core/errors/CURIFormatError.h"
#include "core/errors/CURITypeNotSupportedError.h"
#include "core/memory/CMemoryBlock.h"
#include "core/object/New.h"
#include "core/text/HexText.h"
#include "core/win32/CScopedTaskMemory.h"
#include "data/uri/CURI.h"
#include "filesystem/shell/win32/CShellFolder.h"
#include "system/SystemWindowsPathOf.h"

namespace kavu {
namespace win32 {

namespace {

const char kScheme[] = "shellid";
// An item's size field is 16 bits wide and counts itself.
const int32_t kMaxItemDataBytes = 0xFFFF - static_cast<int32_t>(sizeof(USHORT));

void appendSegment(CItemIDList& list, const String& segment) {
    if (segment->getLength() / 2 > kMaxItemDataBytes)
        throw CParseError(String("Error parsing hex data."));
    P<CMemoryBlock> item = New<CMemoryBlock>();
    hexToBytes(segment, item, sizeof(USHORT));
    const USHORT size = static_cast<USHORT>(item->getSize());
    std::memcpy(item->getData(), &size, sizeof(size));
    list.appendItem(reinterpret_cast<const SHITEMID*>(item->getData()));
}

bool isSeparator(unsigned int c) {
    return c == '\\' || c == '/';
}

bool isDriveLetter(unsigned int c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

bool isFullWindowsPath(const String& path) {
    if (path->isNull())
        return false;
    const unsigned int first = path->safeCharAt(0);
    const unsigned int second = path->safeCharAt(1);
    const unsigned int third = path->safeCharAt(2);
    if (isSeparator(first) && isSeparator(second))
        return third != 0 && !isSeparator(third);
    return isDriveLetter(first) && second == ':' && isSeparator(third);
}

P<IURI> itemIDListToURI(const CItemIDList& list, bool asFolder) {
    String path;
    for (const SHITEMID* item = list.getFirstItem(); item; item = CItemIDList::getNextItem(item)) {
        path += "/";
        path += bytesToHex(item->abID, item->cb - static_cast<int32_t>(sizeof(item->cb)));
    }
    if (path->isEmpty())
        path = String("/");
    String text = String(kScheme) + ":" + path;
    if (asFolder && !text->endsWith("/"))
        text += "/";
    return New<CURI>(text);
}

P<CItemIDList> uriToItemIDList(IURI* uri) {
    if (!uri || !uri->hasScheme(String(kScheme)))
        throw CURITypeNotSupportedError(uri);
    String path = uri->getPath();
    const int length = path->getLength();
    if (length > 1 && path->endsWith("/"))
        path = path.substring(0, length - 1);
    if (!path->startsWith("/"))
        throw CURIFormatError(uri);

    P<CItemIDList> list = New<CItemIDList>();
    const int end = path->getLength();
    int from = 1;
    while (from < end) {
        const IString::Position slash = path->find(static_cast<unsigned int>('/'), from);
        const int to = slash.isNone() ? end : slash.charIndex;
        appendSegment(*list, path.substring(from, to));
        from = to + 1;
        // A "/" right at the end (left after "//") still closes an empty segment.
        if (to < end && from == end)
            appendSegment(*list, String());
    }
    return list;
}

String itemIDListToPath(const CItemIDList& list, bool addBackslash) {
    const size_t kBufferLength = 520;
    std::vector<wchar_t> buffer(kBufferLength + 1, L'\0');
    if (!list.get() || !SHGetPathFromIDListW(list.get(), buffer.data()))
        throw CError(String("The ITEMIDLIST does not refer to a path."));
    buffer[kBufferLength] = L'\0';
    String path = String::fromUTF16(buffer.data());
    // Some shells answer a virtual folder's parsing name ("::{clsid}") as its path, and crafted lists
    // whatever text their items hold.
    if (!isFullWindowsPath(path))
        throw CError(String("The ITEMIDLIST does not refer to a path."));
    if (addBackslash && !path->endsWith("/") && !path->endsWith("\\"))
        path += "\\";
    return path;
}

P<IURI> itemIDListToFileURI(const CItemIDList& list, bool asFolder) {
    return systemUriOfWindowsPath(itemIDListToPath(list, asFolder));
}

P<IURI> toFileURI(IURI* uri) {
    if (uri && uri->hasScheme(String(kScheme))) {
        P<CItemIDList> list = uriToItemIDList(uri);
        P<CItemIDList> parent;
        P<CItemIDList> last;
        list->split(parent, last);
        if (parent)
            return itemIDListToFileURI(*list, uri->isFolder());
        P<CItemIDList> desktop = getSpecialFolderItemIDList(CSIDL_DESKTOP);
        if (!desktop)
            throw CError(String("The ITEMIDLIST does not refer to a path."));
        return itemIDListToFileURI(*desktop, true);
    }
    if (uri && uri->hasScheme(String("file")))
        return P<IURI>(uri);
    throw CURITypeNotSupportedError(nullptr);
}

P<CItemIDList> itemIDListOfPath(const String& pathOrName) {
    CShellFolder desktop(nullptr);
    return desktop.parseDisplayName(nullptr, pathOrName);
}

P<CItemIDList> getSpecialFolderItemIDList(int csidl) {
    CScopedItemIDList list;
    if (FAILED(SHGetSpecialFolderLocation(nullptr, csidl, list.receive())) || !list)
        return nullptr;
    return New<CItemIDList>(list.detach(), false);
}

P<IURI> getSpecialFolderItemURI(int csidl) {
    P<CItemIDList> list = getSpecialFolderItemIDList(csidl);
    if (!list)
        return nullptr;
    return itemIDListToURI(*list, true);
}

}  // namespace win32
}  // namespace kavu
