// The file objects, cursors and file information that the Windows file system hands out.
#include "core/errors/CMethodNotImplementedError.h"
#include "core/object/New.h"
#include "filesystem/shell/win32/ShellItemURIs.h"
#include "filesystem/win32/CFileInformation.h"
#include "filesystem/win32/CFileSystem.h"
#include "filesystem/win32/CFileSystemFileObject.h"
#include "filesystem/win32/CFileSystemFolderCursor.h"

namespace kavu {
namespace win32 {

P<IFileObjectCursor> CFileSystem::createCursor(IURI* folder, const String& pattern) {
    const P<IURI> fileFolder = toFileURI(folder);
    return New<CFileSystemFolderCursor>(fileFolder.get(), pattern);
}

P<IFileObjectCursor> CFileSystem::createShellCursor(IURI*) {
    throw CMethodNotImplementedError(String("CFileSystem::createShellCursor"), this);
}

P<IFileObject> CFileSystem::getFileObject(IURI* uri) {
    if (uri->hasScheme("file"))
        return New<CFileSystemFileObject>(uri);
    throw CMethodNotImplementedError(String("CFileSystem::getFileObject"), this);
}

P<IFileInformation> CFileSystem::getFileInformation(IURI* uri) {
    return New<CFileInformation>(uri);
}

}  // namespace win32
}  // namespace kavu
