#include "data/files/win32/TemporaryNames.h"

#include <cwchar>

#include "core/win32/CScopedFindHandle.h"
#include "data/files/win32/TreeRemoval.h"
#include "data/files/win32/WindowsPathText.h"

namespace kavu {
namespace win32 {

namespace {

const wchar_t kNamePrefix[] = L"~kavu";
const wchar_t kNameSuffix[] = L".tmp";
const wchar_t kSetAsideSuffix[] = L".old";

volatile LONG s_counter = 0;

bool isHexDigit(wchar_t c) {
    return (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f');
}

bool isDigit(wchar_t c) {
    return c >= L'0' && c <= L'9';
}

// Whether the process with the id has ended. A process that cannot be opened for lack of rights
// still runs; only an id that names no process, or one whose process has exited, is gone.
bool isProcessGone(uint32_t processId) {
    if (processId == GetCurrentProcessId())
        return false;
    const CScopedHandle process(OpenProcess(SYNCHRONIZE, FALSE, processId));
    if (!process)
        return GetLastError() == ERROR_INVALID_PARAMETER;
    return WaitForSingleObject(process.get(), 0) == WAIT_OBJECT_0;
}

// Whether the folder lies on a drive of this machine, where process ids are this machine's.
bool isLocalFolder(const std::wstring& longFolder) {
    const size_t root = longPathRootLength(longFolder);
    if (root != 7)
        return false;
    const std::wstring drive = longFolder.substr(4, 3);
    const UINT type = GetDriveTypeW(drive.c_str());
    return type == DRIVE_FIXED || type == DRIVE_REMOVABLE || type == DRIVE_RAMDISK;
}

// Leftovers go as well as they can; what cannot be removed now stays for a later sweep.
void removeEntry(const std::wstring& path, const WIN32_FIND_DATAW& entry) {
    const TreeRemoval how = {openFolderHeld, nullptr, nullptr};
    if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        removeTree(path, how);
    else
        removeFile(path, how);
}

}  // namespace

std::wstring nextTemporaryPathBeside(const std::wstring& target, TemporaryKind kind) {
    const std::wstring full = longPathOf(withoutTrailingSeparators(target));
    return temporaryPathBeside(full, GetCurrentProcessId(), static_cast<unsigned>(InterlockedIncrement(&s_counter)),
                               kind == TemporaryKind::kSetAside ? kSetAsideSuffix : kNameSuffix);
}

bool isNameTakenCode(DWORD code) {
    return code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS;
}

DWORD createTemporaryBeside(const std::wstring& target, DWORD access, DWORD share, CScopedHandle& file,
                            std::wstring& path) {
    return claimTemporaryBeside(target, path, [&](const std::wstring& candidate) -> DWORD {
        file.reset(CreateFileW(candidate.c_str(), access, share, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        return file ? ERROR_SUCCESS : GetLastError();
    });
}

bool isTemporaryName(const std::wstring& name, uint32_t& processId) {
    const size_t prefix = wcslen(kNamePrefix);
    const size_t suffix = wcslen(kNameSuffix);
    if (name.size() <= prefix + suffix || name.compare(0, prefix, kNamePrefix) != 0 ||
        name.compare(name.size() - suffix, suffix, kNameSuffix) != 0)
        return false;
    const size_t end = name.size() - suffix;
    size_t i = prefix;
    uint32_t id = 0;
    while (i < end && isHexDigit(name[i]) && i - prefix < 8) {
        id = id * 16 + static_cast<uint32_t>(isDigit(name[i]) ? name[i] - L'0' : name[i] - L'a' + 10);
        ++i;
    }
    if (i == prefix || i >= end || name[i] != L'-')
        return false;
    const size_t numberStart = ++i;
    while (i < end && isDigit(name[i]))
        ++i;
    if (i != end || i == numberStart || i - numberStart > 10)
        return false;
    processId = id;
    return true;
}

bool isLeftoverTemporaryName(const std::wstring& name) {
    uint32_t processId = 0;
    return isTemporaryName(name, processId) && isProcessGone(processId);
}

void sweepTemporaries(const std::wstring& folder) {
    std::wstring full = longPathOf(withoutTrailingSeparators(folder));
    if (full.empty() || !isLocalFolder(full))
        return;
    if (full.back() != L'\\')
        full += L'\\';
    WIN32_FIND_DATAW entry;
    const CScopedFindHandle search(FindFirstFileW((full + kNamePrefix + L"*").c_str(), &entry));
    if (!search)
        return;
    do {
        // The search also matches short names: only the entry's own long name counts.
        if (isLeftoverTemporaryName(entry.cFileName))
            removeEntry(full + entry.cFileName, entry);
    } while (FindNextFileW(search.get(), &entry));
}

}  // namespace win32
}  // namespace kavu
