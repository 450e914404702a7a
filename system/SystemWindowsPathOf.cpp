#include "system/SystemWindowsPathOf.h"

#include "core/globals/CGlobalObjFactory.h"
#include "data/uri/IPathes.h"

namespace kavu {

String systemWindowsPathOf(IURI* uri, bool uriTextIfNotFile) {
    return getGlobal<IPathes>()->toWindowsPath(uri, uriTextIfNotFile);
}

P<IURI> systemUriOfWindowsPath(const String& path) {
    return getGlobal<IPathes>()->fromWindowsPath(path);
}

}  // namespace kavu
