#include "system/SystemWindowsPathOf.h"

#include "core/globals/CGlobalObjFactory.h"
#include "system/ISystem.h"

namespace kavu {

String systemWindowsPathOf(IURI* uri, bool uriTextIfNotFile) {
    return getGlobal<ISystem>()->toWindowsPath(uri, uriTextIfNotFile);
}

P<IURI> systemUriOfWindowsPath(const String& path) {
    return getGlobal<ISystem>()->fromWindowsPath(path);
}

}  // namespace kavu
