/*
 * Compares files and folders by the identity read from an open handle. identityOf does the
 * reading; the other functions call it on whole paths or on one parent after another, and stop
 * when parentOfLongPath returns an empty string at the root. Failures that do not mean a missing
 * object leave as exceptions from any of them.
 */
#include "data/files/win32/FileIdentity.h"

#include <windows.h>

#include "core/errors/win32/SystemError.h"
#include "core/win32/CScopedHandle.h"
#include "data/files/win32/WindowsPathText.h"

namespace kavu {
namespace win32 {

namespace {

// The codes that count as nothing being there. A code outside this list, such as access denied,
// makes identityOf raise, so an object that cannot be read is not taken for an absent one.
bool isMissingCode(DWORD code) {
    return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND || code == ERROR_INVALID_NAME ||
           code == ERROR_BAD_NETPATH || code == ERROR_BAD_NET_NAME || code == ERROR_DIRECTORY ||
           code == ERROR_BAD_PATHNAME || code == ERROR_NOT_READY;
}

}  // namespace

bool identityOf(const std::wstring& path, FileIdentity& identity, bool followLink) {
    const std::wstring full = longPathOf(path);
    if (full.empty())
        return false;
    const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (followLink ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
    const CScopedHandle handle(CreateFileW(full.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                           nullptr, OPEN_EXISTING, flags, nullptr));
    if (!handle) {
        const DWORD code = GetLastError();
        if (isMissingCode(code))
            return false;
        throwSystemError(code, String(null), nullptr);
    }
    BY_HANDLE_FILE_INFORMATION information;
    if (!GetFileInformationByHandle(handle.get(), &information))
        throwSystemError(GetLastError(), String(null), nullptr);
    identity.volume = information.dwVolumeSerialNumber;
    // The cast comes before the shift, because a 32-bit value cannot be shifted by 32. High 1 and
    // low 2 give 0x100000002.
    identity.index = (static_cast<uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow;
    return true;
}

bool nearestExistingIdentity(const std::wstring& path, FileIdentity& identity, std::wstring* existingPath) {
    std::wstring current = longPathOf(path);
    // The entry itself is read as it is; the folders above it as the path's resolution passes them.
    bool followLink = false;
    while (!current.empty()) {
        if (identityOf(current, identity, followLink)) {
            if (existingPath)
                *existingPath = current;
            return true;
        }
        current = parentOfLongPath(current);
        followLink = true;
    }
    return false;
}

bool isSameObject(const std::wstring& first, const std::wstring& second) {
    FileIdentity a;
    FileIdentity b;
    // Links at the end are not followed here, so a link and its target count as two objects.
    return identityOf(first, a) && identityOf(second, b) && a == b;
}

bool liesWithin(const std::wstring& path, const std::wstring& folder) {
    FileIdentity folderIdentity;
    if (!identityOf(folder, folderIdentity))
        return false;
    // A folder that is a link holds what its target holds.
    FileIdentity targetIdentity = folderIdentity;
    // The result may be ignored: identityOf writes only on success, so a link whose target is
    // missing leaves targetIdentity equal to the link's own identity.
    identityOf(folder, targetIdentity, true);
    FileIdentity identity;
    std::wstring current;
    if (!nearestExistingIdentity(path, identity, &current))
        return false;
    for (;;) {
        if (identity == folderIdentity || identity == targetIdentity)
            return true;
        current = parentOfLongPath(current);
        if (current.empty() || !identityOf(current, identity, true))
            return false;
    }
}

}  // namespace win32
}  // namespace kavu
