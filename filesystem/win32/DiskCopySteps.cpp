/*
 * Compares, reserves, copies and renames disk entries named by URIs. Functions that touch an entry
 * turn its URI into a long path with entryPathOf, and the two that reserve a name turn it back
 * with besideURI. Tests answer false when there is no path, while steps that change the disk for a
 * caller raise the system's error. A folder replacement runs in order: construct CSetAsideFolder,
 * put the new folder in place, call release; leaving without release renames the old folder back.
 */
#include "filesystem/win32/DiskCopySteps.h"

#include <windows.h>

#include "core/errors/win32/SystemError.h"
#include "core/object/New.h"
#include "core/win32/CScopedFindHandle.h"
#include "core/win32/CScopedHandle.h"
#include "data/files/win32/FileIdentity.h"
#include "data/files/win32/TemporaryNames.h"
#include "data/files/win32/WindowsPathText.h"
#include "data/uri/CURI.h"
#include "data/uri/WindowsPathOf.h"

namespace kavu {
namespace win32 {

namespace {

// The entry's long path without a trailing separator; empty when the URI gives no path.
std::wstring entryPathOf(IURI* uri) {
    const std::wstring path = wideOf(windowsPathOf(uri, false));
    return path.empty() ? path : withoutTrailingSeparators(longPathOf(path));
}

// The URI of a name in the folder of target.
P<IURI> besideURI(IURI* target, const std::wstring& name, bool folder) {
    const std::wstring text = folder ? name + L"/" : name;
    P<IURI> uri = New<CURI>(String(null), String::fromUTF16(text.c_str()), String(null), String(null), String(null),
                            String(null), String(null));
    const P<IURI> base = target->isFolder() ? target->getParent() : target->clone();
    uri->resolve(*base);
    return uri;
}

}  // namespace

bool isDiskURI(IURI* uri) {
    return uri && (!uri->hasScheme() || uri->hasScheme("file"));
}

bool isSameDiskEntry(IURI* first, IURI* second) {
    const std::wstring one = entryPathOf(first);
    const std::wstring other = entryPathOf(second);
    // Two URIs that give no path must not count as the same entry.
    return !one.empty() && !other.empty() && isSameObject(one, other);
}

bool liesWithinOnDisk(IURI* entry, IURI* folder) {
    const std::wstring inner = entryPathOf(entry);
    const std::wstring outer = entryPathOf(folder);
    return !inner.empty() && !outer.empty() && liesWithin(inner, outer);
}

bool isDiskFolder(IURI* uri) {
    const std::wstring path = entryPathOf(uri);
    const DWORD attributes = path.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(path.c_str());
    // INVALID_FILE_ATTRIBUTES has all bits set, so without the first test a missing entry would
    // pass as a folder.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool isReadOnlyDiskFile(IURI* uri) {
    const std::wstring path = entryPathOf(uri);
    if (path.empty())
        return false;
    const DWORD attributes = GetFileAttributesW(path.c_str());
    // Folders are left out because Windows does not treat their read-only attribute as write
    // protection.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
           (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

void sweepBeside(IURI* target) {
    const std::wstring path = entryPathOf(target);
    const std::wstring folder = path.empty() ? path : parentOfLongPath(path);
    if (!folder.empty())
        sweepTemporaries(folder);
}

P<IURI> reserveFileBeside(IURI* target) {
    CScopedHandle file;
    std::wstring path;
    // The handle is needed only to create the file; the empty file stays behind and holds the
    // name.
    const DWORD code = createTemporaryBeside(entryPathOf(target), GENERIC_WRITE, 0, file, path);
    if (code != ERROR_SUCCESS)
        throwSystemError(code, null, target);
    return besideURI(target, lastSegmentOf(path), false);
}

P<IURI> reserveFolderBeside(IURI* target) {
    std::wstring path;
    const DWORD code = claimTemporaryBeside(entryPathOf(target), path, [](const std::wstring& candidate) -> DWORD {
        // CreateDirectoryW fails on an existing name, so success proves that this call made the
        // folder.
        return CreateDirectoryW(candidate.c_str(), nullptr) ? ERROR_SUCCESS : GetLastError();
    });
    if (code != ERROR_SUCCESS)
        throwSystemError(code, null, target);
    return besideURI(target, lastSegmentOf(path), true);
}

String nextTemporaryName() {
    // The path C:\x only gives the generator something to build beside; just the last segment is
    // kept.
    return String::fromUTF16(lastSegmentOf(nextTemporaryPathBeside(L"\\\\?\\C:\\x")).c_str());
}

bool isLeftoverName(const String& name) {
    return isLeftoverTemporaryName(wideOf(name));
}

void copyIntoFreshFolder(IURI* source, IURI* target) {
    const std::wstring from = entryPathOf(source);
    const std::wstring to = entryPathOf(target);
    if (!CopyFileExW(from.c_str(), to.c_str(), nullptr, nullptr, nullptr, COPY_FILE_FAIL_IF_EXISTS))
        throwSystemError(GetLastError(), null, target);
}

bool renameOnDisk(IURI* from, IURI* to, bool replace) {
    const std::wstring source = entryPathOf(from);
    const std::wstring target = entryPathOf(to);
    // Write-through makes the call wait until the move is on the disk. Copying is not allowed, so
    // a file rename to another volume fails instead of turning into a slow copy.
    if (MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0)))
        return true;
    const DWORD code = GetLastError();
    // A taken name is an ordinary answer only without replace; with it, the same code is raised as
    // an error.
    if (!replace && isNameTakenCode(code))
        return false;
    throwSystemError(code, null, to);
}

CSetAsideFolder::CSetAsideFolder(IURI* folder) {
    const std::wstring path = entryPathOf(folder);
    // The name the folder really has, so that it goes back under it and never under an 8.3 spelling.
    // A search reads its last segment as a pattern ("name." matches "name"), so the name found
    // counts only when it is the very entry.
    WIN32_FIND_DATAW entry;
    const CScopedFindHandle search(FindFirstFileW(path.c_str(), &entry));
    if (!search.isValid())
        throwSystemError(GetLastError(), null, folder);
    // Only the last segment is corrected: C:\PROGRA~1 becomes C:\Program Files, while the parent
    // keeps the spelling it was given.
    m_original = parentOfLongPath(path) + entry.cFileName;
    if (!isSameObject(path, m_original))
        throwSystemError(ERROR_PATH_NOT_FOUND, null, folder);
    std::wstring aside;
    const DWORD code = claimTemporaryBeside(
        m_original, aside,
        [&](const std::wstring& candidate) -> DWORD {
            // Without the replace flag a taken candidate makes the move fail, so nothing standing
            // there is overwritten.
            return MoveFileExW(m_original.c_str(), candidate.c_str(), 0) ? ERROR_SUCCESS : GetLastError();
        },
        TemporaryKind::kSetAside);
    if (code != ERROR_SUCCESS)
        throwSystemError(code, null, folder);
    m_aside = aside;
}

void CSetAsideFolder::release() {
    // Cleared before the rename, so the destructor leaves the old folder aside even when that
    // rename fails.
    m_restore = false;
    std::wstring swept;
    if (claimTemporaryBeside(m_original, swept, [&](const std::wstring& candidate) -> DWORD {
            return MoveFileExW(m_aside.c_str(), candidate.c_str(), 0) ? ERROR_SUCCESS : GetLastError();
        }) == ERROR_SUCCESS)
        m_aside = swept;
}

CSetAsideFolder::~CSetAsideFolder() {
    // The original name must be free by now: the move does not replace, and a destructor has no
    // way to report its failure.
    if (m_restore)
        MoveFileExW(m_aside.c_str(), m_original.c_str(), 0);
}

P<IURI> CSetAsideFolder::asideURI() const {
    return uriOfWindowsPath(String::fromUTF16((withoutLongPathPrefix(m_aside) + L"\\").c_str()));
}

}  // namespace win32
}  // namespace kavu
