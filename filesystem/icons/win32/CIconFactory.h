// The Windows icon factory, bound to the global IIconFactory. It loads every icon URI scheme as a
// small icon: "winsysicon" from the system's small image list, "iconfile" and "winresicon" from
// files and modules, "embeddedresourceicon" from the picture in the URI, and everything else through
// loadIconHandle. Its state is fixed at construction, so any thread may call it.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include "core/object/CObject.h"
#include "filesystem/icons/IIconFactory.h"

namespace kavu {
namespace win32 {

class CIconFactory : public CObject, public virtual IIconFactory {
public:
    // Reads the system's small image list and whether Windows is 6.0 (Vista) or later.
    CIconFactory();
    // For tests of both standard icon tables.
    CIconFactory(HIMAGELIST systemImageList, bool vistaOrLater);

    P<IIcon> loadIcon(IURI* uri) override;
    P<IURI> getStandardIconURI(int standardIcon) override;
    // Raises CInvalidArgError for a null picture, a stride that is not a multiple of 4 and a
    // picture without pixels.
    P<IURI> createEmbeddedIconURI(const void* pixels, int stride, int rows) override;

private:
    // The shell's, never destroyed.
    HIMAGELIST m_systemImageList;
    bool m_vistaOrLater;
};

}  // namespace win32
}  // namespace kavu
