// The file objects, cursors and file information that the Windows file system hands out.
#include "core/object/New.h"
#include "filesystem/shell/win32/CDesktopFileObject.h"
#include "filesystem/shell/win32/CItemIDList.h"
#include "filesystem/shell/win32/CShellFileObject.h"
#include "filesystem/shell/win32/CShellFolder.h"
#include "filesystem/shell/win32/CShellFolderCursor.h"
#include "filesystem/shell/win32/ShellItemURIs.h"
#include "filesystem/win32/CFileInformation.h"
#include "filesystem/win32/CFileSystem.h"
#include "filesystem/win32/CFileSystemFileObject.h"
#include "filesystem/win32/CFileSystemFolderCursor.h"

namespace kavu {
namespace win32 {

// The cursor is built on the result of toFileURI, so it walks the converted folder URI and not the
// one the caller passed; createShellCursor hands its URI on as it came.
P<IFileObjectCursor> CFileSystem::createCursor(IURI* folder, const String& pattern) {
    const P<IURI> fileFolder = toFileURI(folder);
    return New<CFileSystemFolderCursor>(fileFolder.get(), pattern);
}

P<IFileObjectCursor> CFileSystem::createShellCursor(IURI* folder) {
    return New<CShellFolderCursor>(folder);
}

// A "file" URI gets a disk object at once and never reaches the shell. Any other is first turned
// into an item ID list. The scheme is read without a null check, so uri must not be null.
P<IFileObject> CFileSystem::getFileObject(IURI* uri) {
    if (uri->hasScheme("file"))
        return New<CFileSystemFileObject>(uri);
    const P<CItemIDList> list = uriToItemIDList(uri);
    P<CItemIDList> parent;
    P<CItemIDList> last;
    list->split(parent, last);
    // A list without a parent stands for the desktop itself. Otherwise the last item is addressed
    // relative to a folder built from the parent list.
    if (!parent)
        return New<CDesktopFileObject>();
    const P<CShellFolder> folder = New<CShellFolder>(parent.get());
    return New<CShellFileObject>(folder.get(), last.get());
}

P<IFileInformation> CFileSystem::getFileInformation(IURI* uri) {
    return New<CFileInformation>(uri);
}

}  // namespace win32
}  // namespace kavu
