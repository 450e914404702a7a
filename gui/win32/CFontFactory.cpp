/*
 * Turns a face name, a size at 96 dots per inch, style bits and a quality into a LOGFONTW, and
 * that into a GDI font owned by a CFont. The short overloads fill in the screen's resolution and
 * pass on to those that take one. The resolution comes through a replaceable query shared by the
 * whole process, so replacing it affects every later caller.
 */
#include "gui/win32/CFontFactory.h"

#include <atomic>
#include <string>
#include <utility>

#include "core/errors/CError.h"
#include "core/errors/Localize.h"
#include "core/object/New.h"
#include "core/text/WideText.h"
#include "core/win32/CScopedWindowDC.h"
#include "gui/win32/CFont.h"

namespace kavu {
namespace gui {
namespace win32 {

namespace {

// GDI keeps face names in 32 units with the terminating NUL.
void copyFaceName(const String& name, LOGFONTW& description) {
    const std::wstring text = wideTextOf(name);
    // At most 31 units are copied, leaving room for the NUL: a name of 40 units loses its last 9.
    // The copy adds no terminator itself, hence the next assignment.
    const size_t length = text.size() < LF_FACESIZE - 1 ? text.size() : LF_FACESIZE - 1;
    text.copy(description.lfFaceName, length);
    description.lfFaceName[length] = 0;
}

// Called by the enumeration only for a match, so being called at all is the answer; found points
// to the caller's bool.
int CALLBACK noteFamily(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
    *reinterpret_cast<bool*>(found) = true;
    // The first family answers the question.
    return 0;
}

int queryScreenResolution() {
    kavu::win32::CScopedWindowDC screen = kavu::win32::clientAreaDC(nullptr);
    return GetDeviceCaps(screen.get(), LOGPIXELSX);
}

// Atomic so that one thread can replace the query while another reads it. It never holds null,
// which lets screenResolution call it unchecked.
std::atomic<CFontFactory::ResolutionQuery> g_resolutionQuery(queryScreenResolution);

}  // namespace

int CFontFactory::screenResolution() {
    return g_resolutionQuery.load()();
}

CFontFactory::ResolutionQuery CFontFactory::setResolutionQuery(ResolutionQuery query) {
    return g_resolutionQuery.exchange(query ? query : queryScreenResolution);
}

int CFontFactory::deviceHeightOfSize(int size, int resolution) {
    // Size 15 at 120 dots per inch gives 18.75, so 18. A positive lfHeight means cell height to
    // GDI; a negative one would mean character height.
    return int(double(size) / 96.0 * double(resolution));
}

int CFontFactory::deviceHeightOfSize(int size) {
    return deviceHeightOfSize(size, screenResolution());
}

LOGFONTW CFontFactory::describeFont(const String& name, int size, int style, int quality) {
    return describeFont(name, size, style, quality, screenResolution());
}

LOGFONTW CFontFactory::describeFont(const String& name, int size, int style, int quality, int resolution) {
    LOGFONTW description = {};
    description.lfHeight = deviceHeightOfSize(size, resolution);
    description.lfWeight = (style & IFont::kBold) ? FW_BOLD : FW_NORMAL;
    description.lfItalic = (style & IFont::kItalic) ? 1 : 0;
    description.lfUnderline = (style & IFont::kUnderline) ? 1 : 0;
    description.lfCharSet = DEFAULT_CHARSET;
    // Prefers a TrueType font when several fonts share the name.
    description.lfOutPrecision = OUT_TT_PRECIS;
    description.lfClipPrecision = 0;
    description.lfPitchAndFamily = 0;
    if (quality == IFont::kAntialiased)
        description.lfQuality = ANTIALIASED_QUALITY;
    else if (quality == IFont::kNotAntialiased)
        description.lfQuality = NONANTIALIASED_QUALITY;
    else
        description.lfQuality = DEFAULT_QUALITY;
    copyFaceName(name, description);
    return description;
}

P<IFont> CFontFactory::createFont(const String& name, int size, int style, int quality, PFrail<IBase>) {
    return createFontAtResolution(name, size, style, quality, screenResolution());
}

P<IFont> CFontFactory::createFontAtResolution(const String& name, int size, int style, int quality, int resolution) {
    LOGFONTW description = describeFont(name, size, style, quality, resolution);
    // An unknown face does not normally fail here, because GDI substitutes another font;
    // hasFontFamily tells whether the family is installed.
    kavu::win32::TScopedGdiObject<HFONT> font(CreateFontIndirectW(&description));
    if (!font)
        throw CError(
            localize("kavu.gui.win32.CFont.createFont", "Error creating font '%NAME%'.").replace("%NAME%", name));
    return New<CFont>(std::move(font), nullptr);
}

bool CFontFactory::hasFontFamily(const String& name) {
    LOGFONTW description = {};
    description.lfCharSet = DEFAULT_CHARSET;
    copyFaceName(name, description);
    // Stays false when the enumeration finds no family and so never calls noteFamily.
    bool found = false;
    kavu::win32::CScopedWindowDC screen = kavu::win32::wholeWindowDC(nullptr);
    EnumFontFamiliesExW(screen.get(), &description, noteFamily, reinterpret_cast<LPARAM>(&found), 0);
    return found;
}

}  // namespace win32
}  // namespace gui
}  // namespace kavu
