// The system object's folders and the cleaning of names.
#include <windows.h>

#include <shlobj.h>

#include <vector>

#include "core/errors/CException.h"
#include "core/errors/win32/SystemError.h"
#include "core/object/New.h"
#include "core/text/win32/GrowingText.h"
#include "core/win32/CScopedTaskMemory.h"
#include "data/store/win32/CRegistryValueStore.h"
#include "filesystem/shell/win32/CItemIDList.h"
#include "filesystem/shell/win32/ShellItemURIs.h"
#include "system/ValidNames.h"
#include "system/win32/CSystem.h"
#include "system/win32/TemporaryPath.h"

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

// Paths stop at 32767 characters; a size past that is an answer not to trust.
const DWORD kMaxPathUnits = 0x10000;

// The text of a call that answers as GetWindowsDirectoryW does: the text's length, the size it needs
// when the buffer is too small, or 0 on failure, which raises the system's error.
template <class Call>
String readPath(DWORD size, Call call) {
    DWORD error = ERROR_SUCCESS;
    const String text = readGrowingText(
        size, kMaxPathUnits,
        [&call](DWORD capacity, wchar_t* buffer, DWORD* answer) {
            *answer = call(capacity, buffer);
            return *answer != 0;
        },
        &error);
    if (text->isNull())
        throwSystemError(error, null, nullptr);
    return text;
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
    const String path = readPath(520, [](DWORD size, wchar_t* buffer) { return GetWindowsDirectoryW(buffer, size); });
    return fromWindowsPath(withSeparator(path, "\\"));
}

P<IURI> CSystem::readApplicationURI() {
    // No module handle: the process's executable, not this library.
    return fromWindowsPath(
        readPath(1000, [](DWORD size, wchar_t* buffer) { return GetModuleFileNameW(nullptr, buffer, size); }));
}

P<IURI> CSystem::getApplicationURI() {
    return m_applicationURI;
}

P<IURI> CSystem::getTempFolder() {
    return fromWindowsPath(withSeparator(readTemporaryPath(GetTempPathW), "/"));
}

P<IURI> CSystem::getCurrentFolder() {
    const String current =
        String::toUTF16(readPath(520, [](DWORD size, wchar_t* buffer) { return GetCurrentDirectoryW(size, buffer); }));
    const wchar_t* name = current.wideChars();
    const String full =
        readPath(520, [name](DWORD size, wchar_t* buffer) { return GetFullPathNameW(name, size, buffer, nullptr); });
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
