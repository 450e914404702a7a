#include "filesystem/icons/win32/IconURIs.h"

#include "core/globals/CGlobalObjFactory.h"
#include "core/object/New.h"
#include "data/text/CStringFormat.h"
#include "data/text/NumberConversion.h"
#include "data/uri/CURI.h"
#include "data/uri/IPathes.h"

namespace kavu {
namespace win32 {

P<IURI> createSystemIconURI(int index) {
    CStringFormat format("winsysicon:%d");
    format.doInt(index, true);
    return New<CURI>(format.getResult());
}

P<IURI> createIconFileURI(const String& windowsPath, int index) {
    // The paths object, not the system object: naming an icon must not make hidden windows.
    P<IURI> file = getGlobal<IPathes>()->fromWindowsPath(windowsPath);
    return New<CURI>(String("iconfile"), file->getPath(), file->getHost(), String(null), String(null), String(null),
                     intToString(index));
}

}  // namespace win32
}  // namespace kavu
