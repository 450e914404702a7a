// The system object's folders and the cleaning of names.
#include <windows.h>

#include <shlobj.h>

#include <cstdint>
#include <vector>

#include "core/errors/CException.h"
#include "core/errors/win32/SystemError.h"
#include "core/object/New.h"
#include "core/win32/CScopedTaskMemory.h"
#include "data/store/win32/CRegistryValueStore.h"
#include "filesystem/shell/win32/CItemIDList.h"
#include "filesystem/shell/win32/ShellItemURIs.h"
#include "system/ValidNames.h"
#include "system/win32/CSystem.h"

namespace kavu {
namespace win32 {

namespace {

const wchar_t kShellFoldersKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

// The CSIDL value of each folder kind. Kind 10 is the shell's virtual network folder, value 18
// (CSIDL_NETWORK), like kind 11's computer folder a folder without a Windows path.
const int kFolderKinds[] = {
    CSIDL_PERSONAL,        CSIDL_MYMUSIC,      CSIDL_MYVIDEO,      CSIDL_MYPICTURES, CSIDL_PERSONAL, CSIDL_STARTUP,
    CSIDL_COMMON_PICTURES, CSIDL_COMMON_VIDEO, CSIDL_COMMON_MUSIC, CSIDL_PROFILE,    CSIDL_NETWORK,  CSIDL_DRIVES,
};
const int kFolderKindCount = static_cast<int>(sizeof(kFolderKinds) / sizeof(kFolderKinds[0]));
// Kinds 10 and 11 have no item URI of their own.
const int kFolderItemKindCount = 10;

bool isDocumentsKind(int kind) {
    return kind == 0 || kind == 4;
}

String withSeparator(const String& path, const char* separator) {
    if (path->endsWith("/") || path->endsWith("\\"))
        return path;
    return path + separator;
}

// A per-user folder as the registry's Shell Folders key names it, or null. Registry errors read as
// a missing value.
String readShellFolder(const char* valueName) {
    try {
        P<CRegistryValueStore> store = New<CRegistryValueStore>(HKEY_CURRENT_USER, String(kShellFoldersKey), 1);
        return store->getString(String(valueName), null);
    } catch (const CException&) {
        return null;
    }
}

// Calls read (size, buffer) until the text fits its buffer. Those calls return the text's length, or
// the size they need when the buffer is too small, or 0 on failure, which raises the system's error.
template <class Read>
String readGrowingText(DWORD size, Read read) {
    // Paths stop at 32767 characters; a size past that is an answer not to trust.
    const DWORD kMaxSize = 0x10000;
    for (;;) {
        std::vector<wchar_t> buffer(static_cast<size_t>(size) + 1, L'\0');
        const DWORD length = read(size, buffer.data());
        if (length == 0)
            throwSystemError(GetLastError(), null, nullptr);
        if (length < size)
            return String::fromUTF16(buffer.data(), static_cast<int>(length));
        if (size >= kMaxSize)
            throwSystemError(ERROR_BUFFER_OVERFLOW, null, nullptr);
        // Twice the size, or more when Windows asks for more; the text may grow between two calls.
        const uint64_t wanted = uint64_t(length) + 1 > uint64_t(size) * 2 ? uint64_t(length) + 1 : uint64_t(size) * 2;
        size = wanted > kMaxSize ? kMaxSize : static_cast<DWORD>(wanted);
    }
}

}  // namespace

P<IURI> CSystem::getFirstFixedDrive() {
    const DWORD drives = GetLogicalDrives();
    for (int bit = 2; bit < 26; ++bit) {
        if (!(drives & (DWORD(1) << bit)))
            continue;
        const char root[] = {static_cast<char>('A' + bit), ':', '\\', '\0'};
        if (GetDriveTypeA(root) == DRIVE_FIXED)
            return fromWindowsPath(String::copyOf(root));
    }
    return nullptr;
}

P<IURI> CSystem::getSpecialFolderURI(int csidl) {
    CScopedItemIDList list;
    if (FAILED(SHGetSpecialFolderLocation(nullptr, csidl, list.receive())) || !list)
        return nullptr;
    const size_t kBufferLength = 1040;
    std::vector<wchar_t> buffer(kBufferLength + 1, L'\0');
    if (SHGetPathFromIDListW(list.get(), buffer.data())) {
        buffer[kBufferLength] = L'\0';
        const String path = String::fromUTF16(buffer.data());
        if (path->isEmpty())
            return nullptr;
        // Some shells answer a virtual folder's parsing name ("::{clsid}") as its path; read as a
        // path, its colon would pass for a drive's.
        if (!path->startsWith("::"))
            return fromWindowsPath(withSeparator(path, "/"));
    }
    return itemIDListToURI(CItemIDList(list.get(), true), true);
}

P<IURI> CSystem::getLocalAppDataFolder() {
    if (P<IURI> folder = getSpecialFolderURI(CSIDL_LOCAL_APPDATA))
        return folder;
    String path = readShellFolder("Local AppData");
    if (path->isNull())
        path = readShellFolder("AppData");
    if (path->isEmpty())
        return isWindowsNT() ? nullptr : getFirstFixedDrive();
    return fromWindowsPath(withSeparator(path, "\\"));
}

P<IURI> CSystem::getDesktopFolder() {
    if (P<IURI> folder = getSpecialFolderURI(CSIDL_DESKTOPDIRECTORY))
        return folder;
    const String path = readShellFolder("Desktop");
    // An empty value names no folder; converted, it would name the current drive's root.
    if (path->isEmpty())
        return nullptr;
    return fromWindowsPath(withSeparator(path, "\\"));
}

P<IURI> CSystem::getFolder(int kind) {
    if (kind >= 0 && kind < kFolderKindCount) {
        if (P<IURI> folder = getSpecialFolderURI(kFolderKinds[kind]))
            return folder;
    }
    if (!isDocumentsKind(kind)) {
        if (P<IURI> folder = getSpecialFolderURI(CSIDL_PERSONAL))
            return folder;
    }
    const String path = readShellFolder("Personal");
    if (!path->isEmpty()) {
        if (P<IURI> folder = fromWindowsPath(withSeparator(path, "\\")))
            return folder;
    }
    return isWindowsNT() ? nullptr : getFirstFixedDrive();
}

P<IURI> CSystem::getFolderItem(int kind) {
    if (kind >= 0 && kind < kFolderItemKindCount) {
        if (P<IURI> folder = getSpecialFolderItemURI(kFolderKinds[kind]))
            return folder;
    }
    if (isDocumentsKind(kind))
        return nullptr;
    return getSpecialFolderItemURI(CSIDL_PERSONAL);
}

P<IURI> CSystem::getWindowsFolder() {
    const String path =
        readGrowingText(520, [](DWORD size, wchar_t* buffer) { return GetWindowsDirectoryW(buffer, size); });
    return fromWindowsPath(withSeparator(path, "\\"));
}

P<IURI> CSystem::getTempFolder() {
    const String path = readGrowingText(200, [](DWORD size, wchar_t* buffer) { return GetTempPathW(size, buffer); });
    return fromWindowsPath(withSeparator(path, "/"));
}

P<IURI> CSystem::getCurrentFolder() {
    const String current = String::toUTF16(
        readGrowingText(520, [](DWORD size, wchar_t* buffer) { return GetCurrentDirectoryW(size, buffer); }));
    const wchar_t* name = current.wideChars();
    const String full = readGrowingText(
        520, [name](DWORD size, wchar_t* buffer) { return GetFullPathNameW(name, size, buffer, nullptr); });
    return fromWindowsPath(withSeparator(full, "\\"));
}

String CSystem::toValidFileName(const String& name, const String& replacement) {
    return cleanFileName(name, replacement);
}

String CSystem::toValidPathName(const String& name, const String& replacement, bool allowDriveColon) {
    return cleanPathName(name, replacement, allowDriveColon);
}

}  // namespace win32
}  // namespace kavu
