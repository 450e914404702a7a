/*
 * Checks how CFontFactory turns a family name, size, style and quality into a GDI font. The static
 * steps, deviceHeightOfSize and describeFont, are compared with plain numbers and LOGFONTW fields;
 * createFont is checked by reading GDI's metrics for the handle it made and comparing them with
 * the font's getters. The resolution query is static state shared through CFontFactory, so the
 * test that replaces it restores it on scope exit. The remaining tests cover family lookup, the
 * error raised when GDI has no handle left, and the global factory object.
 */
#include "gui/win32/CFontFactory.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <memory>

#include "core/errors/CError.h"
#include "core/globals/CGlobalObjFactory.h"
#include "core/object/Cast.h"
#include "core/object/New.h"
#include "gui/IFontFactory.h"
#include "gui/win32/CFont.h"
#include "tests/gui/win32/GdiTestSupport.h"
#include "tests/support/StringText.h"

namespace kavu {
namespace gui {
namespace win32 {
namespace {

// size and resolution are the arguments in call order; height is the result expected for them.
struct HeightCase {
    int size;
    int resolution;
    int height;
};

// The metrics a font reports are those GDI reports for its handle.
void expectMetricsOfHandle(IWin32Font* font) {
    TEXTMETRICW metrics = test::metricsOfHandle(font->getFont());
    // The window DC of a null window covers the whole screen. Its dots per inch are needed because
    // getSize is scaled back to 96, while tmHeight is in device pixels.
    HDC screen = GetWindowDC(nullptr);
    int resolution = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(font->getAscent(), metrics.tmAscent);
    EXPECT_EQ(font->getDescent(), metrics.tmDescent);
    EXPECT_EQ(font->getExternalLeading(), metrics.tmExternalLeading);
    EXPECT_EQ(font->getSize(), CFont::sizeOfCellHeight(metrics.tmHeight, resolution));
}

TEST(CFontFactory, DeviceHeightIsTheCellHeightScaledBySizeOver96AtEveryResolution) {
    // The scaling truncates instead of rounding: 13 at 144 is 19.5 and gives 19, 10 at 95 is about
    // 9.9 and gives 9. A size or resolution of 0 gives a height of 0.
    const HeightCase cases[] = {
        {36, 96, 36}, {36, 97, 36}, {36, 120, 45}, {13, 144, 19}, {36, 72, 27}, {10, 95, 9}, {0, 120, 0}, {36, 0, 0},
    };
    for (const HeightCase& c : cases)
        EXPECT_EQ(CFontFactory::deviceHeightOfSize(c.size, c.resolution), c.height) << c.size << " at " << c.resolution;
}

TEST(CFontFactory, DescribesTheFontAskedFor) {
    LOGFONTW plain = CFontFactory::describeFont("Segoe UI", 36, 0, -1);
    // A positive lfHeight asks GDI for a cell height, which is ascent plus descent; a negative one
    // would ask for the character height, which leaves out the internal leading.
    EXPECT_EQ(plain.lfHeight, CFontFactory::deviceHeightOfSize(36));
    EXPECT_EQ(plain.lfWeight, 400);
    EXPECT_EQ(plain.lfItalic, 0);
    EXPECT_EQ(plain.lfUnderline, 0);
    EXPECT_EQ(plain.lfStrikeOut, 0);
    EXPECT_EQ(plain.lfCharSet, DEFAULT_CHARSET);
    EXPECT_EQ(plain.lfOutPrecision, OUT_TT_PRECIS);
    EXPECT_EQ(plain.lfClipPrecision, 0);
    EXPECT_EQ(plain.lfPitchAndFamily, 0);
    EXPECT_EQ(plain.lfQuality, DEFAULT_QUALITY);
    EXPECT_STREQ(plain.lfFaceName, L"Segoe UI");

    LOGFONTW styled =
        CFontFactory::describeFont("x", 12, IFont::kBold | IFont::kItalic | IFont::kUnderline | IFont::kStrikeOut, 1);
    EXPECT_EQ(styled.lfWeight, 700);
    EXPECT_EQ(styled.lfItalic, 1);
    EXPECT_EQ(styled.lfUnderline, 1);
    EXPECT_EQ(styled.lfStrikeOut, 0) << "strike-out is applied only to derived fonts";
    EXPECT_EQ(styled.lfQuality, ANTIALIASED_QUALITY);

    // Only qualities 0 and 1 select a setting of their own. Other values tried here, -1 and 2,
    // both fall back to DEFAULT_QUALITY.
    EXPECT_EQ(CFontFactory::describeFont("x", 12, 0, 0).lfQuality, NONANTIALIASED_QUALITY);
    EXPECT_EQ(CFontFactory::describeFont("x", 12, 0, 2).lfQuality, DEFAULT_QUALITY);
}

TEST(CFontFactory, LongFaceNamesAreCutTo31Characters) {
    // lfFaceName holds 32 characters including the terminating zero. Of these 40 letters, 26 small
    // and 14 capital, 31 remain: the small ones and A to E.
    String forty(L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN");
    LOGFONTW description = CFontFactory::describeFont(forty, 12, 0, -1);
    EXPECT_STREQ(description.lfFaceName, L"abcdefghijklmnopqrstuvwxyzABCDE");
    EXPECT_STREQ(CFontFactory::describeFont(null, 12, 0, -1).lfFaceName, L"");
}

TEST(CFontFactory, MakesFontsWithTheirMetricsStyleAndQuality) {
    CFontFactory factory;
    P<IFont> font = factory.createFont("Segoe UI", 36, 0, -1, PFrail<IBase>());
    IWin32Font* win32Font = cast<IWin32Font>(font);
    // These two checks are fatal because the lines after them dereference the cast result and
    // select its handle.
    ASSERT_NE(win32Font, nullptr);
    ASSERT_NE(win32Font->getFont(), nullptr);
    expectMetricsOfHandle(win32Font);
    EXPECT_FALSE(font->getName()->isEmpty());
    EXPECT_EQ(font->getStyle(), 0);
    EXPECT_EQ(font->getQuality(), -1);
    EXPECT_GT(font->getAscent(), 0);
    EXPECT_GT(font->getDescent(), 0);

    P<IFont> boldItalic = factory.createFont("Segoe UI", 20, 3, 1, PFrail<IBase>());
    EXPECT_EQ(boldItalic->getStyle(), 3);
    EXPECT_EQ(boldItalic->getQuality(), 1);
    expectMetricsOfHandle(cast<IWin32Font>(boldItalic));

    // Style and quality are reported as applied, not as passed: style 8 comes back as 0, and
    // quality 2 comes back as -1, the same as the default.
    EXPECT_EQ(factory.createFont("Segoe UI", 20, 8, 0, PFrail<IBase>())->getStyle(), 0);
    EXPECT_EQ(factory.createFont("Segoe UI", 20, 0, 0, PFrail<IBase>())->getQuality(), 0);
    EXPECT_EQ(factory.createFont("Segoe UI", 20, 0, 2, PFrail<IBase>())->getQuality(), -1);
}

// A screen of a recorded resolution for the scope of a test.
class CRecordedResolution {
public:
    // setResolutionQuery returns the query it replaces, so one call both installs the new one and
    // yields the one to restore.
    explicit CRecordedResolution(CFontFactory::ResolutionQuery query)
        : m_former(CFontFactory::setResolutionQuery(query)) {}
    // Without this, tests running later in the same process would still see the recorded
    // resolution.
    ~CRecordedResolution() { CFontFactory::setResolutionQuery(m_former); }
    // A copy would restore the former query a second time, possibly while another scope's query is
    // in place.
    CRecordedResolution(const CRecordedResolution&) = delete;
    CRecordedResolution& operator=(const CRecordedResolution&) = delete;

private:
    CFontFactory::ResolutionQuery m_former;
};

TEST(CFontFactory, FontsAskForTheCellHeightOfTheScreensResolution) {
    // With 120 dots per inch a size of 36 becomes 36 * 120 / 96 = 45 pixels.
    CRecordedResolution screen([] { return 120; });
    EXPECT_EQ(CFontFactory::screenResolution(), 120);
    EXPECT_EQ(CFontFactory::describeFont("Segoe UI", 36, 0, -1).lfHeight, 45);
    P<IFont> font = CFontFactory().createFont("Segoe UI", 36, 0, -1, PFrail<IBase>());
    // GDI measures in device pixels here, so it answers 45 whatever the resolution of the real
    // screen is.
    EXPECT_EQ(test::metricsOfHandle(cast<IWin32Font>(font)->getFont()).tmHeight, 45);
    // A fixed resolution does not follow the screen.
    P<IFont> fixed = CFontFactory().createFontAtResolution("Segoe UI", 36, 0, -1, 96);
    // The replaced query still answers 120 at this point, yet 36 at the given 96 stays 36.
    EXPECT_EQ(test::metricsOfHandle(cast<IWin32Font>(fixed)->getFont()).tmHeight, 36);
}

TEST(CFontFactory, AtThisScreensResolutionASizeAsksForThatCellHeight) {
    HDC screen = GetDC(nullptr);
    int resolution = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    // Size and cell height are the same number only when the resolution is 96; at 120 the ascent
    // and descent below would add up to 45.
    if (resolution != 96)
        GTEST_SKIP() << "the screen has " << resolution << " dots per inch";
    P<IFont> font = CFontFactory().createFont("Segoe UI", 36, 0, -1, PFrail<IBase>());
    EXPECT_EQ(font->getSize(), 36);
    EXPECT_EQ(font->getAscent() + font->getDescent(), 36);
}

TEST(CFontFactory, KnowsInstalledFamilies) {
    CFontFactory factory;
    P<IFont> font = factory.createFont("Segoe UI", 12, 0, -1, PFrail<IBase>());
    // Looks up the name the created font reports, which ties getName to the families the factory
    // finds.
    EXPECT_TRUE(factory.hasFontFamily(font->getName()));
    EXPECT_TRUE(factory.hasFontFamily("")) << "the empty name enumerates every family";
    EXPECT_FALSE(factory.hasFontFamily("No Such Family 7f3a"));
}

TEST(CFontFactory, ReportsAFontGdiCannotMake) {
    CFontFactory factory;
    // On the heap because its array of 200000 handles takes 800 KB even at four bytes each, and
    // behind a pointer so that the handler can free the handles early.
    std::unique_ptr<test::CGdiExhaustion> full(new test::CGdiExhaustion);
    try {
        factory.createFont("Segoe UI", 12, 0, -1, PFrail<IBase>());
        ADD_FAILURE() << "no error";
    } catch (const CError& error) {
        // Gives the GDI handles back before the expectations run. If nothing is thrown, the
        // pointer does so at the end of the test.
        full.reset();
        EXPECT_EQ(error.getDescription(), String("Error creating font 'Segoe UI'."));
        EXPECT_EQ(error.getTitle(), String("Error"));
    }
}

TEST(CFontFactory, IsTheGlobalFontFactory) {
    P<IFontFactory> factory = getGlobal<IFontFactory>();
    EXPECT_NE(cast<CFontFactory>(factory), nullptr);
    // Two lookups must yield the same object, not a new factory for each call.
    EXPECT_EQ(factory.get(), getGlobal<IFontFactory>().get());
}

}  // namespace
}  // namespace win32
}  // namespace gui
}  // namespace kavu
