// CNewFileBeside: a new file written beside its target under a temporary name and put in the target's
// place by one rename, so the target's name never holds a partial file. With replace the rename takes
// the old file's place in one step; without it a file that appeared at the target meanwhile is never
// overwritten. A stack object, for one file; whatever fails, the temporary goes and the target stays
// as it was.
#pragma once

#include <windows.h>

#include <string>

#include "core/win32/CScopedHandle.h"

namespace kavu {
namespace win32 {

class CNewFileBeside {
public:
    CNewFileBeside() = default;
    // Closes and deletes the temporary unless it was put in place.
    ~CNewFileBeside();
    CNewFileBeside(const CNewFileBeside&) = delete;
    CNewFileBeside& operator=(const CNewFileBeside&) = delete;

    // Sweeps the target's folder (sweepTemporaries), then makes the temporary beside the target with
    // CREATE_NEW, open for writing and shared with nobody. ERROR_SUCCESS or the system's code (a missing
    // folder gives ERROR_PATH_NOT_FOUND), nothing left behind on failure.
    DWORD create(const std::wstring& target);
    // The open temporary the caller writes; null before create and after commit.
    HANDLE handle() const { return m_file.get(); }
    const std::wstring& temporaryPath() const { return m_temporary; }
    // The target as a long path (longPathOf).
    const std::wstring& targetPath() const { return m_target; }

    // Flushes and closes the temporary (both results count), then renames it onto the target:
    // with MOVEFILE_REPLACE_EXISTING when replace is set, else without, so an existing target fails
    // with ERROR_ALREADY_EXISTS. A rename refused with access denied or a sharing violation, as while
    // another process reads the target, is tried again for up to retryMilliseconds. ERROR_SUCCESS, or
    // the code of the first failure with the temporary deleted and the target untouched.
    DWORD commit(bool replace, DWORD retryMilliseconds = 0);
    // Closes and deletes the temporary; nothing once it was put in place.
    void discard();

private:
    CScopedHandle m_file;
    std::wstring m_target;
    std::wstring m_temporary;
};

}  // namespace win32
}  // namespace kavu
