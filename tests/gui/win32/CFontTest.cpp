/*
 * Checks CFont as the wrapper of an HFONT: the metrics it reports, the fonts derived from it and
 * who deletes the handle. A size reaches GDI as a cell height scaled by the resolution over 96 and
 * comes back through sizeOfCellHeight; both directions truncate, so several tests watch for
 * heights that drift when fonts are derived repeatedly. Some of them work on LOGFONTW values
 * alone, the others make real fonts through CFontFactory and read them back from GDI.
 */
#include "gui/win32/CFont.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <memory>

#include "core/errors/CError.h"
#include "core/object/Cast.h"
#include "core/object/New.h"
#include "core/win32/CScopedMemoryDC.h"
#include "core/win32/TScopedGdiObject.h"
#include "gui/win32/CFontFactory.h"
#include "tests/gui/win32/GdiTestSupport.h"

namespace kavu {
namespace gui {
namespace win32 {
namespace {

// In this table size holds the cell height passed in and height the size expected back.
struct HeightCase {
    int size;
    int resolution;
    int height;
};

// The metrics a font reports are those GDI reports for its handle.
void expectMetricsOfHandle(IWin32Font* font) {
    TEXTMETRICW metrics = test::metricsOfHandle(font->getFont());
    // Reads the resolution from GDI directly instead of asking CFontFactory, so the expected size
    // does not depend on the factory's resolution query.
    HDC screen = GetWindowDC(nullptr);
    int resolution = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(font->getAscent(), metrics.tmAscent);
    EXPECT_EQ(font->getDescent(), metrics.tmDescent);
    EXPECT_EQ(font->getExternalLeading(), metrics.tmExternalLeading);
    EXPECT_EQ(font->getSize(), CFont::sizeOfCellHeight(metrics.tmHeight, resolution));
}

TEST(CFont, SizeOfCellHeightScalesBackTo96AndNeverDividesByZero) {
    // Truncation makes this an inexact inverse: a size of 13 at 144 becomes 19 pixels, and 19 * 96
    // / 144 gives 12. For a resolution of 0 or below the height is returned unscaled.
    const HeightCase cases[] = {
        // cell height, resolution, size
        {36, 96, 36}, {45, 120, 36}, {19, 144, 12}, {27, 72, 36},
        {36, 50, 69}, {36, 0, 36},   {36, -5, 36},  {36, 1, 3456},
    };
    for (const HeightCase& c : cases)
        EXPECT_EQ(CFont::sizeOfCellHeight(c.size, c.resolution), c.height) << c.size << " at " << c.resolution;
}

TEST(CFont, DerivedFontsKeepTheFaceAndChangeSizeOrStyle) {
    P<IFont> font = CFontFactory().createFont("Segoe UI", 24, IFont::kItalic, 1, PFrail<IBase>());
    // -1 stands for "keep" in both the size and the style argument.
    P<IFont> same = font->createDerivedFont(-1, -1, PFrail<IBase>());
    // Even a derivation that changes nothing makes a GDI font of its own. Both fonts are alive
    // here, so different handles mean different objects.
    EXPECT_NE(cast<IWin32Font>(same)->getFont(), cast<IWin32Font>(font)->getFont());
    EXPECT_TRUE(same->getName() == font->getName());
    EXPECT_EQ(same->getSize(), font->getSize());
    EXPECT_EQ(same->getStyle(), font->getStyle());
    EXPECT_EQ(same->getQuality(), font->getQuality());
    EXPECT_EQ(same->getAscent(), font->getAscent());
    EXPECT_EQ(same->getDescent(), font->getDescent());
    EXPECT_EQ(same->getExternalLeading(), font->getExternalLeading());

    // A given style replaces the old one instead of adding to it: the italic of the source font is
    // gone. The quality has no argument and is carried over.
    P<IFont> struck = font->createDerivedFont(-1, IFont::kStrikeOut, PFrail<IBase>());
    EXPECT_EQ(struck->getStyle(), IFont::kStrikeOut);
    EXPECT_EQ(struck->getQuality(), 1);
    EXPECT_TRUE(struck->getName() == font->getName());

    P<IFont> larger = font->createDerivedFont(48, -1, PFrail<IBase>());
    EXPECT_EQ(larger->getStyle(), IFont::kItalic);
    EXPECT_GT(larger->getAscent(), font->getAscent());
    expectMetricsOfHandle(cast<IWin32Font>(larger));
}

TEST(CFont, ADerivedFontOfTheSameSizeKeepsItsHeightAtEveryResolution) {
    const int resolutions[] = {72, 96, 97, 120, 144, 192};
    for (int resolution : resolutions) {
        for (int size : {13, 36}) {
            // For size 13 at 144 this height is 19 and ownSize below becomes 12. Scaling 12 up
            // again would give 18, a pixel less, so a derivation to the font's own size has to
            // keep the existing height.
            LOGFONTW own = CFontFactory::describeFont("Segoe UI", size, IFont::kItalic, -1, resolution);
            // The size such a font reports: its cell height, which GDI matches, scaled back.
            int ownSize = CFont::sizeOfCellHeight(own.lfHeight, resolution);
            LOGFONTW derived = own;
            for (int generation = 0; generation < 5; ++generation) {
                // Even generations pass -1 and odd ones the size the font reports; both must count
                // as no change of size.
                derived = CFont::describeDerivedFont(derived, ownSize, generation % 2 ? ownSize : -1, IFont::kItalic,
                                                     resolution);
                EXPECT_EQ(derived.lfHeight, own.lfHeight) << size << " at " << resolution << ", " << generation;
            }
            // A size other than the font's own is scaled afresh, for example 48 at 144 to 72.
            EXPECT_EQ(CFont::describeDerivedFont(own, ownSize, 48, 0, resolution).lfHeight,
                      CFontFactory::deviceHeightOfSize(48, resolution));
        }
    }
}

TEST(CFont, DerivingTheSameSizeAgainAndAgainGivesTheSameFont) {
    P<IFont> font = CFontFactory().createFont("Segoe UI", 36, 0, -1, PFrail<IBase>());
    TEXTMETRICW first = test::metricsOfHandle(cast<IWin32Font>(font)->getFont());
    for (int generation = 0; generation < 5; ++generation) {
        // Each round derives from the previous result, not from the first font, so small losses
        // would add up over the five rounds.
        font = font->createDerivedFont(-1, -1, PFrail<IBase>());
        TEXTMETRICW metrics = test::metricsOfHandle(cast<IWin32Font>(font)->getFont());
        EXPECT_EQ(metrics.tmHeight, first.tmHeight) << generation;
        // The average width also catches a change of face or width that leaves the height as it
        // was.
        EXPECT_EQ(metrics.tmAveCharWidth, first.tmAveCharWidth) << generation;
    }
}

TEST(CFont, ReportsADerivedFontGdiCannotMake) {
    P<IFont> font = CFontFactory().createFont("Segoe UI", 12, 0, -1, PFrail<IBase>());
    // Built before the handles run out, so that only createDerivedFont runs while GDI cannot make
    // objects.
    String expected = String("Error creating a derived font from '") + font->getName() + "'.";
    std::unique_ptr<test::CGdiExhaustion> full(new test::CGdiExhaustion);
    try {
        font->createDerivedFont(20, -1, PFrail<IBase>());
        ADD_FAILURE() << "no error";
    } catch (const CError& error) {
        full.reset();
        EXPECT_TRUE(error.getDescription() == expected);
    }
}

TEST(CFont, DeletesOnlyAnOwnedHandle) {
    LOGFONTW description = CFontFactory::describeFont("Segoe UI", 12, 0, -1);
    const kavu::win32::TScopedGdiObject<HFONT> borrowed(CreateFontIndirectW(&description));
    HFONT owned = CreateFontIndirectW(&description);
    // The result is not kept, so the font is destroyed at the end of the statement. Passing a bare
    // HFONT only lends it, while the TScopedGdiObject on the next line hands over ownership.
    New<CFont>(borrowed.get(), nullptr);
    New<CFont>(kavu::win32::TScopedGdiObject<HFONT>(owned), nullptr);
    EXPECT_EQ(GetObjectType(borrowed.get()), DWORD(OBJ_FONT));
    // GetObjectType returns 0 for a handle that no longer exists. GDI may reuse a freed handle
    // value, so no new object should be made before this check.
    EXPECT_EQ(GetObjectType(owned), 0u);
}

TEST(CFont, ReadsThroughAGivenDeviceContextAndLeavesItsSelectionAlone) {
    const kavu::win32::CScopedMemoryDC memory(CreateCompatibleDC(nullptr));
    const HDC dc = memory.get();
    HGDIOBJ before = GetCurrentObject(dc, OBJ_FONT);
    LOGFONTW description = CFontFactory::describeFont("Segoe UI", 30, 0, -1);
    HFONT handle = CreateFontIndirectW(&description);
    {
        // The inner block ends the font's life before the device context goes. The font must not
        // stay selected there, since GDI does not delete a font that is selected into a device
        // context.
        P<CFont> font = New<CFont>(kavu::win32::TScopedGdiObject<HFONT>(handle), dc);
        EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), before);
        expectMetricsOfHandle(font);
    }
}
}  // namespace
}  // namespace win32
}  // namespace gui
}  // namespace kavu
