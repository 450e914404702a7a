// The system object's paths: the conversions between URIs and Windows paths, and the carrying of
// a URI from one folder tree into another.

#include "core/object/New.h"
#include "data/uri/CURI.h"
#include "system/win32/CSystem.h"

namespace kavu {
namespace win32 {

namespace {

// A relative URI of one path, quoted by its components, so that no escape in the text turns into a
// separator on the way to a Windows path.
P<IURI> relativeURIOf(const String& path, const String& fragment) {
    return New<CURI>(String(null), path, String(null), String(null), String(null), String(null), fragment);
}

}  // namespace

String CSystem::toWindowsPath(IURI* uri, bool uriTextIfNotFile) {
    return m_pathes->toWindowsPath(uri, uriTextIfNotFile);
}

P<IURI> CSystem::fromWindowsPath(const String& path) {
    return m_pathes->fromWindowsPath(path);
}

P<IURI> CSystem::rebaseURI(IURI* uri, IURI* sourceFolder, IURI* targetFolder) {
    if (!uri || uri->isEmpty())
        return P<IURI>();
    const auto isAbsoluteFolder = [](IURI* folder) {
        return folder && !folder->isEmpty() && folder->isFolder() && !folder->isRelative();
    };
    if (!uri->isRelative() && !isAbsoluteFolder(sourceFolder))
        return P<IURI>();
    if (!isAbsoluteFolder(targetFolder))
        return P<IURI>();
    P<IURI> rebased = uri->clone();
    if (!rebased->isRelative()) {
        rebased->relativize(*sourceFolder);
        // Outside the source folder the URI stays absolute or climbs out of it with "..".
        const String path = rebased->getPath();
        if (!rebased->isRelative() || path == String("..") || path->startsWith("../"))
            return P<IURI>();
    }
    const String sourceScheme = sourceFolder && sourceFolder->hasScheme() ? sourceFolder->getScheme() : String(null);
    const auto pathWithoutLeadingSlash = [](IURI* relative) {
        const String path = relative->getPath();
        return path->startsWith("/") ? String(path->substring(1)) : path;
    };
    if (targetFolder->hasScheme(String("file")) && targetFolder->getScheme() != sourceScheme) {
        // A path from another file system may hold what Windows names refuse: each such character
        // becomes its escape, and the escape's "%" a "_", so nothing is decoded again later.
        const String clean =
            toValidPathName(pathWithoutLeadingSlash(rebased), String(null), false).replace(String("%"), String("_"));
        rebased = relativeURIOf(clean, String(null));
    }
    if ((targetFolder->hasScheme(String("wpd")) || targetFolder->hasScheme(String("wmd"))) &&
        targetFolder->hasFragment()) {
        rebased = relativeURIOf(pathWithoutLeadingSlash(rebased), targetFolder->getFragment());
    }
    return New<CURI>(*targetFolder, *rebased);
}

}  // namespace win32
}  // namespace kavu
