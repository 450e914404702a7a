/*
 * Forwards both arguments unchanged to the process-wide paths object and returns its text.
 */
#include "system/SystemWindowsPathOf.h"

#include "core/globals/CGlobalObjFactory.h"
#include "data/uri/IPathes.h"

namespace kavu {

String systemWindowsPathOf(IURI* uri, bool uriTextIfNotFile) {
    return getGlobal<IPathes>()->toWindowsPath(uri, uriTextIfNotFile);
}

}  // namespace kavu
