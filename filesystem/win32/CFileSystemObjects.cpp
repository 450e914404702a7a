// The file objects, cursors and file information that the Windows file system hands out.
#include "core/errors/CMethodNotImplementedError.h"
#include "filesystem/win32/CFileSystem.h"

namespace kavu {
namespace win32 {

P<IFileObjectCursor> CFileSystem::createCursor(IURI*, const String&) {
    throw CMethodNotImplementedError(String("CFileSystem::createCursor"), this);
}

P<IFileObjectCursor> CFileSystem::createShellCursor(IURI*) {
    throw CMethodNotImplementedError(String("CFileSystem::createShellCursor"), this);
}

P<IFileObject> CFileSystem::getFileObject(IURI*) {
    throw CMethodNotImplementedError(String("CFileSystem::getFileObject"), this);
}

P<IFileInformation> CFileSystem::getFileInformation(IURI*) {
    throw CMethodNotImplementedError(String("CFileSystem::getFileInformation"), this);
}

}  // namespace win32
}  // namespace kavu
