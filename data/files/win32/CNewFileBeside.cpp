/*
 * Carries one temporary file from creation to the rename, with m_file and m_temporary as the
 * shared state. A name in m_temporary means there is a file to delete, so create, a failed commit
 * and the destructor can all clean up through discard.
 */
#include "data/files/win32/CNewFileBeside.h"

#include "data/files/win32/TemporaryNames.h"
#include "data/files/win32/WindowsPathText.h"

namespace kavu {
namespace win32 {

namespace {

const DWORD kRetryPause = 10;

}  // namespace

CNewFileBeside::~CNewFileBeside() {
    discard();
}

DWORD CNewFileBeside::create(const std::wstring& target) {
    discard();
    m_target = longPathOf(withoutTrailingSeparators(target));
    const std::wstring folder = parentOfLongPath(m_target);
    if (m_target.empty() || folder.empty())
        return ERROR_INVALID_NAME;
    sweepTemporaries(folder);
    return createTemporaryBeside(m_target, GENERIC_WRITE, 0, m_file, m_temporary);
}

DWORD CNewFileBeside::commit(bool replace, DWORD retryMilliseconds) {
    if (!m_file)
        return ERROR_INVALID_HANDLE;
    DWORD code = ERROR_SUCCESS;
    if (!FlushFileBuffers(m_file.get()))
        code = GetLastError();
    // The close may report a write the system deferred: it counts like the flush.
    if (!CloseHandle(m_file.detach()) && code == ERROR_SUCCESS)
        code = GetLastError();
    const DWORD flags = replace ? MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH : MOVEFILE_WRITE_THROUGH;
    const DWORD start = GetTickCount();
    // A failed flush or close skips the rename. The unsigned tick difference stays right when
    // GetTickCount wraps, and with retryMilliseconds 0 the first refusal ends the loop.
    while (code == ERROR_SUCCESS && !MoveFileExW(m_temporary.c_str(), m_target.c_str(), flags)) {
        code = GetLastError();
        if ((code != ERROR_ACCESS_DENIED && code != ERROR_SHARING_VIOLATION) ||
            GetTickCount() - start >= retryMilliseconds)
            break;
        Sleep(kRetryPause);
        code = ERROR_SUCCESS;
    }
    if (code != ERROR_SUCCESS) {
        discard();
        return code;
    }
    // The file now bears the target's name; forgetting the old one keeps discard from deleting by
    // it.
    m_temporary.clear();
    return ERROR_SUCCESS;
}

void CNewFileBeside::discard() {
    // The handle shares nothing, so the delete would fail while it is open.
    m_file.reset();
    if (!m_temporary.empty())
        DeleteFileW(m_temporary.c_str());
    m_temporary.clear();
}

}  // namespace win32
}  // namespace kavu
