#include "data/files/win32/TreeRemoval.h"

#include <cstdint>

#include "core/win32/CScopedFindHandle.h"
#include "core/win32/CScopedHandle.h"
#include "data/files/win32/FileIdentity.h"

namespace kavu {
namespace win32 {

namespace {

bool isMissing(DWORD code) {
    return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND;
}

bool fail(const TreeRemoval& how, const std::wstring& path, bool folder, DWORD code) {
    if (how.onFailure)
        how.onFailure(how.context, path, folder, code);
    return false;
}

// Whether the entry's own search record marks it as a link: where the handle names the link's target
// (Wine), only the record tells.
bool recordSaysLink(const std::wstring& path) {
    WIN32_FIND_DATAW entry;
    const CScopedFindHandle search(FindFirstFileW(path.c_str(), &entry));
    return search && (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

}  // namespace

HANDLE openFolderHeld(const wchar_t* path) {
    return CreateFileW(path, FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

bool removeFile(const std::wstring& path, const TreeRemoval& how) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES)
        SetFileAttributesW(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    if (DeleteFileW(path.c_str()))
        return true;
    const DWORD code = GetLastError();
    if (attributes != INVALID_FILE_ATTRIBUTES)
        SetFileAttributesW(path.c_str(), attributes);
    return isMissing(code) ? false : fail(how, path, false, code);
}

bool removeEmptyFolder(const std::wstring& path, const TreeRemoval& how) {
    if (RemoveDirectoryW(path.c_str()))
        return true;
    const DWORD code = GetLastError();
    return isMissing(code) ? false : fail(how, path, true, code);
}

bool removeTree(const std::wstring& folder, const TreeRemoval& how) {
    bool isLink = false;
    bool isFileLink = false;
    {
        // Held open without delete sharing while it is emptied, the folder can be neither renamed nor
        // replaced: its path names what the handle names until the handle goes.
        const CScopedHandle held(how.openFolder(folder.c_str()));
        if (!held) {
            const DWORD code = GetLastError();
            return isMissing(code) ? false : fail(how, folder, true, code);
        }
        BY_HANDLE_FILE_INFORMATION information;
        FileIdentity atPath;
        if (!GetFileInformationByHandle(held.get(), &information))
            return fail(how, folder, true, GetLastError());
        if (!identityOf(folder, atPath))
            return false;
        const FileIdentity heldIdentity = {
            information.dwVolumeSerialNumber,
            (static_cast<uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow};
        // A link is removed as a link, never entered: Windows shows it in the handle, Wine (whose
        // handle names the link's target) only in the entry's own search record.
        isLink = (information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) || recordSaysLink(folder);
        if (isLink)
            isFileLink = !(information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
        else if (!(information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            return fail(how, folder, true, ERROR_DIRECTORY);
        // Something else stands at the path now than what was opened: it is left alone.
        if (heldIdentity != atPath)
            return false;

        WIN32_FIND_DATAW entry;
        const CScopedFindHandle search(isLink ? INVALID_HANDLE_VALUE
                                              : FindFirstFileW((folder + L"\\*").c_str(), &entry));
        if (search) {
            do {
                const std::wstring name = entry.cFileName;
                if (name == L"." || name == L"..")
                    continue;
                const std::wstring path = folder + L"\\" + name;
                if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    removeTree(path, how);
                else
                    removeFile(path, how);
            } while (FindNextFileW(search.get(), &entry));
        }
    }
    return isFileLink ? removeFile(folder, how) : removeEmptyFolder(folder, how);
}

}  // namespace win32
}  // namespace kavu
