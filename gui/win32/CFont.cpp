/*
 * Measures a GDI font once, at construction, by selecting it into a device context; the getters
 * afterwards return the stored values without calling GDI. The owning constructor delegates to the
 * borrowing one and then takes over the handle. A derived font starts from the LOGFONTW of the
 * existing handle, gets its new height and style, and comes back as a separate owning object.
 */
#include "gui/win32/CFont.h"

#include <cwchar>
#include <utility>
#include <vector>

#include "core/errors/CError.h"
#include "core/errors/Localize.h"
#include "core/object/New.h"
#include "core/win32/CScopedSelectObject.h"
#include "core/win32/CScopedWindowDC.h"
#include "gui/win32/CFontFactory.h"

namespace kavu {
namespace gui {
namespace win32 {

// The parameter still owns the handle while the delegated constructor runs, so an exception there
// deletes the font. Ownership moves to the member only afterwards.
CFont::CFont(kavu::win32::TScopedGdiObject<HFONT> font, HDC dc) : CFont(font.get(), dc) {
    m_ownedFont = std::move(font);
}

CFont::CFont(HFONT font, HDC dc)
    : m_font(font), m_name(), m_style(0), m_quality(-1), m_size(0), m_ascent(0), m_descent(0), m_externalLeading(0) {
    // Declared outside the if because dc borrows its handle: it has to last until the last read
    // through dc.
    kavu::win32::CScopedWindowDC screen;
    if (!dc) {
        screen = kavu::win32::wholeWindowDC(nullptr);
        dc = screen.get();
    }

    LOGFONTW description = {};
    GetObjectW(font, sizeof(description), &description);

    TEXTMETRICW metrics = {};
    int resolution = 0;
    {
        // The block puts the previous font back before the screen's device context is released.
        const kavu::win32::CScopedSelectObject selection = kavu::win32::selectObject(dc, font);
        GetTextMetricsW(dc, &metrics);

        // With a null buffer the call returns the length to allow for. The zeroed buffer is larger
        // than the size passed next, so wcslen finds a terminator. This is the face GDI selected,
        // which can differ from the one requested.
        int length = GetTextFaceW(dc, 0, nullptr);
        if (length > 0) {
            std::vector<wchar_t> face(size_t(length) + 12, 0);
            GetTextFaceW(dc, length + 10, face.data());
            m_name = String::fromUTF16(face.data(), int(std::wcslen(face.data())));
        }

        resolution = GetDeviceCaps(dc, LOGPIXELSY);
    }

    // Any weight from 700 up counts as bold; 600 does not.
    m_style = (metrics.tmWeight >= FW_BOLD ? IFont::kBold : 0) | (metrics.tmItalic ? IFont::kItalic : 0) |
              (metrics.tmUnderlined ? IFont::kUnderline : 0) | (metrics.tmStruckOut ? IFont::kStrikeOut : 0);
    // TEXTMETRICW carries no quality, so it comes from the description; ClearType, for one, reads
    // as the default quality.
    if (description.lfQuality == ANTIALIASED_QUALITY)
        m_quality = IFont::kAntialiased;
    else if (description.lfQuality == NONANTIALIASED_QUALITY)
        m_quality = IFont::kNotAntialiased;
    else
        m_quality = IFont::kDefaultQuality;
    m_size = sizeOfCellHeight(metrics.tmHeight, resolution);
    m_ascent = metrics.tmAscent;
    m_descent = metrics.tmDescent;
    m_externalLeading = metrics.tmExternalLeading;
}

CFont::~CFont() = default;

int CFont::sizeOfCellHeight(int cellHeight, int resolution) {
    if (resolution <= 0)
        resolution = 96;
    // A cell height of 20 at 144 dots per inch gives 20 / 1.5 = 13.33, so 13.
    return int(double(cellHeight) / (double(resolution) / 96.0));
}

String CFont::getName() const {
    return m_name;
}
int CFont::getStyle() const {
    return m_style;
}
int CFont::getQuality() const {
    return m_quality;
}
int CFont::getSize() const {
    return m_size;
}
int CFont::getAscent() const {
    return m_ascent;
}
int CFont::getDescent() const {
    return m_descent;
}
int CFont::getExternalLeading() const {
    return m_externalLeading;
}
HFONT CFont::getFont() const {
    return m_font;
}

LOGFONTW CFont::describeDerivedFont(const LOGFONTW& own, int ownSize, int size, int style, int resolution) {
    // Starting from the font's own description keeps face, character set, precisions and quality.
    LOGFONTW description = own;
    // Rescaling an unchanged size could lose a pixel: height 20 at 144 dots per inch reads as size
    // 13, which would scale back to 19.
    if (size != -1 && size != ownSize)
        description.lfHeight = CFontFactory::deviceHeightOfSize(size, resolution);
    // Zero lets GDI choose the width that suits the height; an old width would distort a resized
    // font.
    description.lfWidth = 0;
    description.lfWeight = (style & IFont::kBold) ? FW_BOLD : FW_NORMAL;
    description.lfItalic = (style & IFont::kItalic) ? 1 : 0;
    description.lfUnderline = (style & IFont::kUnderline) ? 1 : 0;
    description.lfStrikeOut = (style & IFont::kStrikeOut) ? 1 : 0;
    return description;
}

P<IFont> CFont::createDerivedFont(int size, int style, PFrail<IBase>) const {
    // Resolved before the bits are tested, since -1 has every style bit set.
    if (style == -1)
        style = m_style;
    LOGFONTW own = {};
    GetObjectW(m_font, sizeof(own), &own);
    LOGFONTW description = describeDerivedFont(own, m_size, size, style, CFontFactory::screenResolution());
    kavu::win32::TScopedGdiObject<HFONT> font(CreateFontIndirectW(&description));
    if (!font) {
        throw CError(localize("kavu.gui.win32.CFont.createDerivedFont", "Error creating a derived font from '%NAME%'.")
                         .replace("%NAME%", m_name));
    }
    return New<CFont>(std::move(font), nullptr);
}

}  // namespace win32
}  // namespace gui
}  // namespace kavu
