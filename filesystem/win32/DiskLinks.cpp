/*
 * Tells links from plain entries by the attributes in a directory search record; the URI test
 * reduces its argument to a path text and hands it to the path test.
 */
#include "filesystem/win32/DiskLinks.h"

#include <windows.h>

#include "core/win32/CScopedFindHandle.h"
#include "data/files/win32/WindowsPathText.h"
#include "data/uri/WindowsPathOf.h"

namespace kavu {
namespace win32 {

namespace {

bool isFileURI(IURI* uri) {
    return uri && (!uri->hasScheme() || uri->hasScheme("file"));
}

}  // namespace

bool isLinkPath(const std::wstring& path) {
    // FindFirstFileW would take a wildcard as a pattern and answer for some other entry.
    if (path.empty() || hasWildcard(path))
        return false;
    WIN32_FIND_DATAW entry;
    const CScopedFindHandle search(FindFirstFileW(longPathOf(path).c_str(), &entry));
    return search.isValid() && (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

bool isLinkURI(IURI* uri) {
    // A path ending in a separator makes the search fail, so a link named "C:\dir\" would go
    // unnoticed.
    return isFileURI(uri) && isLinkPath(withoutTrailingSeparators(wideOf(windowsPathOf(uri, false))));
}

}  // namespace win32
}  // namespace kavu
