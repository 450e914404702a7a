// The Windows font factory, the class behind getGlobal<IFontFactory>(): GDI fonts by face name, size
// at 96 dots per inch, style bits and quality, and the test whether a font family is installed.
#pragma once

#include <windows.h>

#include "core/object/CObject.h"
#include "gui/IFontFactory.h"

namespace kavu {
namespace gui {
namespace win32 {

class CFontFactory : public CObject, public virtual IFontFactory {
public:
    CFontFactory() = default;

    P<IFont> createFont(const String& name, int size, int style, int quality, PFrail<IBase> reserved) override;
    bool hasFontFamily(const String& name) override;

    // The LOGFONTW height that asks GDI for a font of size pixels at 96 dots per inch on a screen of
    // the given horizontal resolution: size / 96 x resolution cut toward zero, negated (a character
    // height) above 96 dots per inch and kept positive (a cell height) at or below. Fonts made here
    // and derived fonts share it.
    static int deviceHeightOfSize(int size, int resolution);
    // The same for the screen's own resolution.
    static int deviceHeightOfSize(int size);
    // The LOGFONTW that createFont passes to GDI.
    static LOGFONTW describeFont(const String& name, int size, int style, int quality);
};

}  // namespace win32
}  // namespace gui
}  // namespace kavu
