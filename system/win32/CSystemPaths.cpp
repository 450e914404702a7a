// The system object's paths: whether a URI names something that exists, and the conversions
// between URIs and Windows paths.

#include "core/errors/CInvalidArgError.h"
#include "filesystem/IFileSystemManager.h"
#include "system/win32/CSystem.h"

namespace kavu {
namespace win32 {

bool CSystem::exists(IURI* uri) {
    if (!uri)
        throw CInvalidArgError(String("null URI"), String("CSystem::exists"));
    if (uri->hasScheme(String("file")))
        return m_pathes->exists(uri);
    // Every other URI belongs to the file system manager, which knows every registered scheme.
    return getGlobal<IFileSystemManager>()->exists(uri);
}

String CSystem::toWindowsPath(IURI* uri, bool uriTextIfNotFile) {
    return m_pathes->toWindowsPath(uri, uriTextIfNotFile);
}

P<IURI> CSystem::fromWindowsPath(const String& path) {
    return m_pathes->fromWindowsPath(path);
}

}  // namespace win32
}  // namespace kavu
