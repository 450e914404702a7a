/*
 * Forwards each conversion to the global IPathes instance, fetched on every call; the form with an
 * out parameter goes through the returning one.
 */
#include "data/uri/WindowsPathOf.h"

#include "data/uri/IPathes.h"

namespace kavu {

String windowsPathOf(IURI* uri, bool uriTextIfNotFile) {
    return getGlobal<IPathes>()->toWindowsPath(uri, uriTextIfNotFile);
}

String& windowsPathOf(String& out, IURI* uri, bool uriTextIfNotFile) {
    out = windowsPathOf(uri, uriTextIfNotFile);
    return out;
}

P<IURI> uriOfWindowsPath(const String& path) {
    return getGlobal<IPathes>()->fromWindowsPath(path);
}

}  // namespace kavu
