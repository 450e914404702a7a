#include "filesystem/shell/win32/ShellItemURIs.h"

#include <windows.h>

#include <shlobj.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/errors/CError.h"
#include "core/errors/CParseError.h"
#include "core/errors/CURIFormatError.h"
#include "core/errors/CURITypeNotSupportedError.h"
#include "core/memory/CheckedSize.h"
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

const size_t kSizeFieldBytes = sizeof(USHORT);
const int64_t kTerminatorBytes = sizeof(USHORT);

[[noreturn]] void throwNotHex() {
    throw CParseError(String("Error parsing hex data."));
}

// The records of a list, written one after another as the segments are read: one copy per list,
// where appending each item to a list would copy all items before it.
class CItemRecords {
public:
    void open() {
        m_sizeField = m_bytes.size();
        m_bytes.resize(m_bytes.size() + kSizeFieldBytes);
        m_dataBytes = 0;
        m_hasHigh = false;
    }

    // A digit pair becomes a byte; an odd last digit is not read, as hexToBytes does.
    void add(unsigned int digit) {
        if (!m_hasHigh) {
            m_high = digit;
            m_hasHigh = true;
            return;
        }
        m_hasHigh = false;
        const int high = hexDigitValue(m_high);
        const int low = hexDigitValue(digit);
        if (high < 0 || low < 0 || m_dataBytes == kMaxItemDataBytes)
            throwNotHex();
        m_bytes.push_back(static_cast<BYTE>(high * 16 + low));
        ++m_dataBytes;
    }

    void close() {
        checkedSize(static_cast<int64_t>(m_bytes.size()) + kTerminatorBytes, "The item id list is too large.");
        const USHORT size = static_cast<USHORT>(kSizeFieldBytes + static_cast<size_t>(m_dataBytes));
        std::memcpy(m_bytes.data() + m_sizeField, &size, sizeof(size));
    }

    // The list of the records closed so far; null when there are none.
    P<CItemIDList> toList() {
        P<CItemIDList> list = New<CItemIDList>();
        if (m_bytes.empty())
            return list;
        m_bytes.resize(m_bytes.size() + kTerminatorBytes, 0);
        list->assign(reinterpret_cast<const ITEMIDLIST*>(m_bytes.data()));
        return list;
    }

private:
    std::vector<BYTE> m_bytes;
    size_t m_sizeField = 0;
    int32_t m_dataBytes = 0;
    // The first digit of a pair, until its second comes.
    unsigned int m_high = 0;
    bool m_hasHigh = false;
};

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
    // Sized first and written as one text: a String grown per item would be copied per item.
    int64_t length = static_cast<int64_t>(sizeof(kScheme)) + 1;
    for (const SHITEMID* item = list.getFirstItem(); item; item = CItemIDList::getNextItem(item))
        length += 1 + 2 * (int64_t(item->cb) - int64_t(sizeof(item->cb)));
    std::string text;
    text.reserve(static_cast<size_t>(checkedSize(length, "A shellid URI holds at most 2147483647 characters.")));
    text += kScheme;
    text += ':';
    for (const SHITEMID* item = list.getFirstItem(); item; item = CItemIDList::getNextItem(item)) {
        text += '/';
        for (size_t i = 0, bytes = item->cb - sizeof(item->cb); i < bytes; ++i) {
            text += hexDigit(item->abID[i] >> 4, false);
            text += hexDigit(item->abID[i], false);
        }
    }
    if (text.back() == ':' || (asFolder && text.back() != '/'))
        text += '/';
    return New<CURI>(String::fromCodePage(text.data(), static_cast<int>(text.size())));
}

P<CItemIDList> uriToItemIDList(IURI* uri) {
    if (!uri || !uri->hasScheme(String(kScheme)))
        throw CURITypeNotSupportedError(uri);
    String path = uri->getPath();
    int length = path->getLength();
    if (length > 1 && path->endsWith("/"))
        path = path.substring(0, --length);
    if (!path->startsWith("/"))
        throw CURIFormatError(uri);

    // Every "/" after the first opens an item, so "//" holds an empty one; "/" alone holds none.
    CItemRecords records;
    IString::Position pos = path->getPosition(1);
    if (length > 1)
        records.open();
    for (int i = 1; i < length; ++i) {
        const unsigned int c = path->nextChar(pos);
        if (c == '/') {
            records.close();
            records.open();
        } else {
            records.add(c);
        }
    }
    if (length > 1)
        records.close();
    return records.toList();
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
