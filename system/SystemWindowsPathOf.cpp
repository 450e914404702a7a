#include "system/SystemWindowsPathOf.h"

#include "core/globals/CGlobalObjFactory.h"
#include "system/ISystem.h"

namespace kavu {

String systemWindowsPathOf(IURI* uri, bool uriTextIfNotFile) {
    return getGlobal<ISystem>()->toWindowsPath(uri, uriTextIfNotFile);
}

}  // namespace kavu
