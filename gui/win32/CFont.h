// A GDI font and the metrics read from it once, at construction. The font factory makes owning ones;
// a drawing context wraps the font its device context already has in a non-owning one.
#pragma once

#include <windows.h>

#include "core/object/CObject.h"
#include "core/text/String.h"
#include "core/win32/TScopedGdiObject.h"
#include "gui/win32/IWin32Font.h"

namespace kavu {
namespace gui {
namespace win32 {

class CFont : public CObject, public virtual IWin32Font {
public:
    // Both read the metrics through dc, or through the screen's device context when dc is null. This
    // one owns the font and deletes it at destruction.
    CFont(kavu::win32::TScopedGdiObject<HFONT> font, HDC dc);
    // Borrows the font, which stays its owner's.
    CFont(HFONT font, HDC dc);
    ~CFont() override;

    CFont(const CFont&) = delete;
    CFont& operator=(const CFont&) = delete;

    String getName() const override;
    int getStyle() const override;
    int getQuality() const override;
    int getSize() const override;
    int getAscent() const override;
    int getDescent() const override;
    int getExternalLeading() const override;
    P<IFont> createDerivedFont(int size, int style, PFrail<IBase> reserved) const override;
    HFONT getFont() const override;

    // A cell height in pixels at the given vertical resolution, scaled back to 96 dots per inch and
    // cut toward zero. A resolution that GDI failed to report (0 or less) counts as 96.
    static int sizeOfCellHeight(int cellHeight, int resolution);
    // The LOGFONTW of a font derived from one described by own whose size is ownSize, at a screen
    // resolution. A size of -1 or ownSize keeps own's height: scaling the size there and back
    // again would not give the same height at every resolution.
    static LOGFONTW describeDerivedFont(const LOGFONTW& own, int ownSize, int size, int style, int resolution);

private:
    HFONT m_font;
    // The font again when it is owned, so that it is deleted with this object.
    kavu::win32::TScopedGdiObject<HFONT> m_ownedFont;
    String m_name;
    int m_style;
    int m_quality;
    int m_size;
    int m_ascent;
    int m_descent;
    int m_externalLeading;
};

}  // namespace win32
}  // namespace gui
}  // namespace kavu
