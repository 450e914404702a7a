// The process-wide maker of fonts, reached with getGlobal<IFontFactory>(). The subtitle renderer asks
// it for its font; anything that lays out text may ask whether a face is installed.
#pragma once

#include "core/globals/CGlobalObjFactory.h"
#include "core/object/IBase.h"
#include "core/object/P.h"
#include "core/object/PFrail.h"
#include "core/text/String.h"
#include "gui/IFont.h"

namespace kavu {
namespace gui {

// The order of these operations is part of the layout.
class IFontFactory : public virtual IBase {
public:
    // A font of the face name (at most its first 31 characters count), a size in pixels at 96 dots
    // per inch, style bits (IFont::Style; strike-out is not applied here) and a quality (IFont::Quality).
    // The frail reference is reserved: callers pass a null one. Raises CError when the system makes
    // no font.
    virtual P<IFont> createFont(const String& name, int size, int style, int quality, PFrail<IBase> reserved) = 0;
    // Whether an installed font family has the name; the empty name matches any family.
    virtual bool hasFontFamily(const String& name) = 0;
};

}  // namespace gui

template <>
P<gui::IFontFactory> createGlobal<gui::IFontFactory>();

}  // namespace kavu
