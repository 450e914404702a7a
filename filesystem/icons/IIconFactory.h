// IIconFactory: the one place that turns icon URIs into icons, and the maker of the icon URIs that
// name standard icons and pixel pictures. Shell folders, file types and the Windows file system name
// their icons through it; whoever draws an icon loads it here. The process-wide instance is
// getGlobal<IIconFactory>().
#pragma once

#include "core/globals/CGlobalObjFactory.h"
#include "core/object/IBase.h"
#include "core/object/P.h"
#include "data/uri/IURI.h"
#include "filesystem/icons/IIcon.h"

namespace kavu {

// The order of these operations is part of the layout.
class IIconFactory : public virtual IBase {
public:
    // A new small icon for the URI, owned by the caller. Raises CError when the URI names nothing
    // that can be loaded.
    virtual P<IIcon> loadIcon(IURI* uri) = 0;
    // The "winresicon" URI of a standard icon by its number; unknown numbers give the shell's
    // generic document icon.
    virtual P<IURI> getStandardIconURI(int standardIcon) = 0;
    // An "embeddedresourceicon" URI that carries a picture of 32-bit pixels (blue, green, red,
    // alpha in memory), |stride| / 4 wide; a negative stride walks a bottom-up buffer from its top
    // row.
    virtual P<IURI> createEmbeddedIconURI(const void* pixels, int stride, int rows) = 0;
};

template <>
P<IIconFactory> createGlobal<IIconFactory>();

}  // namespace kavu
