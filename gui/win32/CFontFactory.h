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

    // A font for the screen's resolution.
    P<IFont> createFont(const String& name, int size, int style, int quality, PFrail<IBase> reserved) override;
    bool hasFontFamily(const String& name) override;

    // A font for a given resolution instead of the screen's, for pictures that must look the same on
    // every machine: the subtitle renderer asks for 96 dots per inch.
    P<IFont> createFontAtResolution(const String& name, int size, int style, int quality, int resolution);

    // The LOGFONTW height that asks GDI for a font of size pixels at 96 dots per inch on a screen of
    // the given horizontal resolution: the cell height size / 96 x resolution, cut toward zero. One
    // rule at every resolution, so text keeps its proportions from one screen to the next. Fonts made
    // here and derived fonts share it.
    static int deviceHeightOfSize(int size, int resolution);
    // The same for the screen's own resolution.
    static int deviceHeightOfSize(int size);
    // The LOGFONTW that createFont passes to GDI, and the one for a given resolution.
    static LOGFONTW describeFont(const String& name, int size, int style, int quality);
    static LOGFONTW describeFont(const String& name, int size, int style, int quality, int resolution);

    // The screen's horizontal resolution in dots per inch, as the query in use reads it.
    static int screenResolution();
    // Puts another query of the screen's resolution in place (null: the screen's own) and returns
    // the one it replaces, so that tests can show what a screen of another resolution gives.
    using ResolutionQuery = int (*)();
    static ResolutionQuery setResolutionQuery(ResolutionQuery query);
};

}  // namespace win32
}  // namespace gui
}  // namespace kavu
