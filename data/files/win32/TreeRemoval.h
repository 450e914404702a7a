// Removal of a folder with everything in it, walking by handle: each folder is opened once, held
// without delete sharing while it is emptied (so it can be neither renamed nor replaced by a link
// meanwhile) and checked through that handle; a link is removed as a link, never entered. The
// Windows file system's recursive delete and the sweep of temporaries remove trees through it.
#pragma once

#include <windows.h>

#include <string>

namespace kavu {
namespace win32 {

// How a removal opens folders and what it does with a failure.
struct TreeRemoval {
    // Opens a folder to be emptied: openFolderHeld, or a stand-in of a test.
    HANDLE (*openFolder)(const wchar_t* path);
    // Called with the long path of an entry that could not be removed, whether it is a folder, and the
    // system's code; it may raise to end the removal. Null: the removal goes on and leaves the entry.
    void (*onFailure)(void* context, const std::wstring& path, bool folder, DWORD code);
    void* context;
};

// CreateFileW of a folder with backup semantics and FILE_FLAG_OPEN_REPARSE_POINT, sharing reading and
// writing but not deleting.
HANDLE openFolderHeld(const wchar_t* path);

// Removes the folder at the long path with all it holds. True when it is gone; false when nothing was
// there, when what stood at its path was not what the handle opened (it is left), or after a failure
// that onFailure let pass. A folder that is a link is removed as a link; a file at the path is a
// failure with ERROR_DIRECTORY.
bool removeTree(const std::wstring& folder, const TreeRemoval& how);
// Removes the file at the long path, a read-only one too (its attribute goes back when the delete
// fails). False when it is missing or after a failure that onFailure let pass.
bool removeFile(const std::wstring& path, const TreeRemoval& how);
// Removes the empty folder, or the link, at the long path; false as removeFile.
bool removeEmptyFolder(const std::wstring& path, const TreeRemoval& how);

}  // namespace win32
}  // namespace kavu
