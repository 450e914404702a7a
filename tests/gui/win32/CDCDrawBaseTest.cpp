/*
 * Checks CDCDrawBase against real GDI memory contexts by drawing, then reading back pixels,
 * selected GDI objects and clip regions. Most tests use CRecordingDraw, which logs the hook each
 * operation ends in: finishDirect at full opacity, a blended counterpart below it. Tests of clips
 * and saved state mainly use CDIBDraw and compare three views of one clip: the logical rectangle
 * from getClip, the device rectangles inside a saved state, and the region GDI holds. The image
 * tests run with AlphaBlend present and with its pointer cleared, so both ways of blending must
 * give the same result within one level.
 */
#include "gui/win32/CDCDrawBase.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "core/errors/CCastError.h"
#include "core/errors/CError.h"
#include "core/errors/CInvalidArgError.h"
#include "core/object/Cast.h"
#include "core/object/New.h"
#include "core/win32/CScopedMemoryDC.h"
#include "core/win32/TScopedGdiObject.h"
#include "filesystem/icons/win32/CIcon.h"
#include "gui/CImageConversionError.h"
#include "gui/win32/CDIBDraw.h"
#include "gui/win32/CFontFactory.h"
#include "tests/gui/win32/GdiTestSupport.h"

namespace kavu {
namespace gui {
namespace win32 {
namespace {

using test::makeDibImage;
using test::pixelOf;
using test::pixelValue;

// The comma-separated form without spaces is what the expected strings in the dispatch table are
// written in, so a change here has to be made there too.
std::string describe(const CRect& r) {
    std::ostringstream text;
    text << r.x << "," << r.y << "," << r.width << "," << r.height;
    return text.str();
}

std::string describe(const CPoint& p) {
    std::ostringstream text;
    text << p.x << "," << p.y;
    return text.str();
}

// The base over a memory device context with a DIB section of the test's own. It records which path
// each drawing operation took and exposes the effective alpha.
class CRecordingDraw : public CDCDrawBase {
public:
    // With a given context no section is made: m_bits stays null, so pixel() must not be called on
    // such an instance. Otherwise the constructor creates a memory context and a bitmap of its
    // own, and selects the bitmap before the base attaches to the context.
    CRecordingDraw(int width, int height, bool ownsDC = true, HDC given = nullptr) : m_ownsDC(ownsDC) {
        HDC dc = given ? given : CreateCompatibleDC(nullptr);
        if (!given) {
            const BITMAPINFO info = test::topDownDibInfo(width, height);
            m_section.reset(CreateDIBSection(dc, &info, DIB_RGB_COLORS, &m_bits, nullptr, 0));
            // The bitmap replaced here is kept because GDI does not delete a bitmap that is still
            // selected; the destructor selects the old one again first.
            m_previous = SelectObject(dc, m_section.get());
            // Every pixel starts as opaque black, so an untouched pixel reads as 0 through
            // pixel(), which drops the top byte.
            for (int i = 0; i < width * height; ++i)
                static_cast<uint32_t*>(m_bits)[i] = 0xFF000000;
        }
        m_width = width;
        attach(dc, nullptr, ownsDC);
    }
    // The section goes with its member, once it is no longer selected.
    ~CRecordingDraw() override {
        // This body runs before m_section and the base are destroyed, so getDC() can still be used
        // and the bitmap is deselected before its handle is freed. With a given context m_section
        // is empty and there is nothing to put back.
        if (m_section)
            SelectObject(getDC(), m_previous);
    }

    // Rows are read as packed 32-bit values with row 0 first. The result is 0xRRGGBB, while
    // setTextColor takes a COLORREF, 0xBBGGRR: text colour 0x0000FF is red and reads back here as
    // 0xFF0000. The top byte is masked off because plain GDI drawing does not maintain alpha.
    uint32_t pixel(int x, int y) const { return static_cast<const uint32_t*>(m_bits)[y * m_width + x] & 0xFFFFFF; }
    int alphaByte() const { return m_alphaByte; }
    double baseOpacity() const { return m_baseOpacity; }
    bool hasAlphaBlend() const { return m_alphaBlend != nullptr; }
    // Clearing the function pointer makes later image drawing take the route used when AlphaBlend
    // is not available.
    void forgetAlphaBlend() { m_alphaBlend = nullptr; }
    const CRect& currentClip() const { return m_currentClip; }

    // The point is stored before anything can throw, so textPoints also holds the calls that fail.
    // drawTextAligned arrives here through the virtual call, which is how its placement is
    // observed.
    void drawText(const CPoint& topLeft, const String& text) override {
        textPoints.push_back(topLeft);
        if (failText)
            throw CError("text failed");
        CDCDrawBase::drawText(topLeft, text);
    }
    // Counting before forwarding lets a test compare pushes with pops while the base still keeps
    // its real clip stack.
    void pushClip(const CRect& rect) override {
        ++pushes;
        CDCDrawBase::pushClip(rect);
    }
    void popClip() override {
        ++pops;
        CDCDrawBase::popClip();
    }

    // One entry for each hook reached, in call order, as the hook's name followed by its
    // arguments.
    std::vector<std::string> calls;
    std::vector<CPoint> textPoints;
    int pushes = 0;
    int pops = 0;
    // When set, drawText throws before it reaches the base, to test clean-up after a failure.
    bool failText = false;

protected:
    // Unlike the other blended overrides, this one also calls the base, so a test can look at the
    // pixels the base's own version produces.
    void drawIconBlended(const CPoint& p, IIcon* icon) override {
        calls.push_back("drawIconBlended " + describe(p));
        CDCDrawBase::drawIconBlended(p, icon);
    }
    // This and the blended overrides for lines, rectangles, ellipses and text only record. Below
    // full opacity those operations therefore leave the bitmap unchanged, and tests must look at
    // calls rather than pixels.
    void setPixelBlended(const CPoint& p) override { calls.push_back("setPixelBlended " + describe(p)); }
    void drawLineBlended(const CPoint& a, const CPoint& b) override {
        calls.push_back("drawLineBlended " + describe(a) + " " + describe(b));
    }
    void frameRectBlended(const CRect& r) override { calls.push_back("frameRectBlended " + describe(r)); }
    void fillRectBlended(const CRect& r) override { calls.push_back("fillRectBlended " + describe(r)); }
    void drawEllipseBlended(const CRect& r, int w) override {
        calls.push_back("drawEllipseBlended " + describe(r) + " " + std::to_string(w));
    }
    void fillEllipseBlended(const CRect& r) override { calls.push_back("fillEllipseBlended " + describe(r)); }
    void drawTextBlended(const CPoint& p, const String&) override { calls.push_back("drawTextBlended " + describe(p)); }
    // The bounds are the area the base reports as touched by a direct draw, so the tests can check
    // their extent exactly.
    void finishDirect(const CRect& bounds) override { calls.push_back("finishDirect " + describe(bounds)); }

private:
    bool m_ownsDC;
    kavu::win32::TScopedGdiObject<HBITMAP> m_section;
    HGDIOBJ m_previous = nullptr;
    void* m_bits = nullptr;
    int m_width = 0;
};

P<IFont> makeFont(int size, int style = 0) {
    return CFontFactory().createFont("Segoe UI", size, style, -1, PFrail<IBase>());
}

// Reads the stack through a saved state, base clip first and innermost last, in device
// coordinates. The local state keeps the array alive while its items are copied out, so the
// returned vector stays valid after the state is released.
std::vector<CRect> clipStackOf(IDraw* draw) {
    P<IDrawState> state = draw->getState();
    const TSimpleArray<CRect>& stack = castOrThrow<CDCDrawBase::IDCDrawBaseState>(state)->getClipStack();
    return std::vector<CRect>(stack.items, stack.items + stack.count);
}

// The device rectangle of the GDI clip region.
CRect gdiClipOf(HDC dc) {
    // GetClipRgn copies into an existing region, so an empty one is created first. It returns 1
    // only when the context has a clip region; with none, or on an error, the default rectangle is
    // returned, as it is for an empty region.
    const kavu::win32::TScopedGdiObject<HRGN> region(CreateRectRgn(0, 0, 0, 0));
    CRect box;
    if (GetClipRgn(dc, region.get()) == 1) {
        RECT r = {};
        if (GetRgnBox(region.get(), &r) != NULLREGION)
            box = CRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
    }
    return box;
}

// Opacity

TEST(CDCDrawBase, OpacityIsClampedAndTruncatedToTheAlphaByte) {
    // The alpha byte is the opacity times 255 with the fraction cut off: 0.5 gives 127.5 and so
    // 127, not 128.
    P<CRecordingDraw> draw = New<CRecordingDraw>(4, 4);
    draw->setOpacity(1.5);
    EXPECT_EQ(draw->getOpacity(), 1.0);
    EXPECT_EQ(draw->alphaByte(), 255);
    draw->setOpacity(0.5);
    EXPECT_EQ(draw->alphaByte(), 127);
    draw->setOpacity(-0.2);
    EXPECT_EQ(draw->getOpacity(), 0.0);
    EXPECT_EQ(draw->alphaByte(), 0);
    // NaN compares false with everything, so a clamp written as two plain comparisons would let it
    // through; it has to end up as 0.
    draw->setOpacity(std::nan(""));
    EXPECT_EQ(draw->getOpacity(), 0.0);

    // The base opacity is a second factor beside the one set by setOpacity. Two halvings give
    // 0.25, and 0.25 * 255 = 63.75 becomes 63, while getOpacity still reports 1.0. Multiplying by
    // 100 would give 25 and is held at 1.0.
    draw->setOpacity(1.0);
    draw->multiplyOpacity(0.5);
    draw->multiplyOpacity(0.5);
    EXPECT_EQ(draw->baseOpacity(), 0.25);
    EXPECT_EQ(draw->alphaByte(), 63);
    EXPECT_EQ(draw->getOpacity(), 1.0);
    draw->multiplyOpacity(100.0);
    EXPECT_EQ(draw->baseOpacity(), 1.0);
}

// An empty call list means that neither the blended hooks nor finishDirect were reached, so each
// operation has to return early. The red text colour makes any stray drawing differ from the black
// background.
TEST(CDCDrawBase, NothingIsDrawnAtOpacityZero) {
    P<CRecordingDraw> draw = New<CRecordingDraw>(8, 8);
    draw->setTextColor(0xFF);
    draw->setOpacity(0.0);
    P<IIcon> icon = New<kavu::win32::CIcon>(test::makeColourIcon(2, 2, 0xFFFFFFFF), true);
    draw->setPixel(CPoint(1, 1));
    draw->drawLine(CPoint(0, 0), CPoint(5, 5));
    draw->frameRect(CRect(0, 0, 4, 4));
    draw->fillRect(CRect(0, 0, 4, 4));
    draw->drawEllipse(CRect(0, 0, 4, 4), 1);
    draw->fillEllipse(CRect(0, 0, 4, 4));
    draw->drawText(CPoint(0, 0), "x");
    draw->drawIcon(CPoint(0, 0), icon);
    draw->drawImage(CPoint(0, 0), makeDibImage(2, 2, 0xFFFFFFFF, true), nullptr, false);
    draw->drawImageScaled(CRect(0, 0, 4, 4), makeDibImage(2, 2, 0xFFFFFFFF, true), nullptr, false);
    EXPECT_TRUE(draw->calls.empty());
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(draw->pixel(x, y), 0u);
}

// Direct or blended: every drawing operation, at full and at half opacity.

struct DispatchCase {
    const char* name;
    std::function<void(IDraw*, IIcon*)> draw;
    // A function rather than a string, because the bounds expected for text depend on the font
    // selected in the draw under test and have to be measured there.
    std::function<std::string(CRecordingDraw*)> direct;
    std::string blended;
};

// Direct bounds must include everything painted. The line from 5,5 to 2,9 covers columns 2 to 5
// and rows 5 to 9, hence 2,5,4,5. An outline of width 5 around 4,4,10,8 is reported 3 pixels
// larger on each side, 1,1,16,14, while width 1 adds nothing. The blended hooks get the original
// arguments, with line ends neither sorted nor boxed.
TEST(CDCDrawBase, EveryDrawingOperationDrawsDirectlyOrHandsOverToItsBlendedCounterpart) {
    P<IIcon> icon = New<kavu::win32::CIcon>(test::makeColourIcon(6, 5, 0xFF00FF00), true);
    const DispatchCase cases[] = {
        {"setPixel", [](IDraw* d, IIcon*) { d->setPixel(CPoint(3, 4)); },
         [](CRecordingDraw*) { return std::string("finishDirect 3,4,1,1"); }, "setPixelBlended 3,4"},
        {"drawLine", [](IDraw* d, IIcon*) { d->drawLine(CPoint(5, 5), CPoint(2, 9)); },
         [](CRecordingDraw*) { return std::string("finishDirect 2,5,4,5"); }, "drawLineBlended 5,5 2,9"},
        {"frameRect", [](IDraw* d, IIcon*) { d->frameRect(CRect(1, 2, 3, 4)); },
         [](CRecordingDraw*) { return std::string("finishDirect 1,2,3,4"); }, "frameRectBlended 1,2,3,4"},
        {"fillRect", [](IDraw* d, IIcon*) { d->fillRect(CRect(1, 2, 3, 4)); },
         [](CRecordingDraw*) { return std::string("finishDirect 1,2,3,4"); }, "fillRectBlended 1,2,3,4"},
        {"drawEllipse", [](IDraw* d, IIcon*) { d->drawEllipse(CRect(4, 4, 10, 8), 1); },
         [](CRecordingDraw*) { return std::string("finishDirect 4,4,10,8"); }, "drawEllipseBlended 4,4,10,8 1"},
        {"drawEllipse wide", [](IDraw* d, IIcon*) { d->drawEllipse(CRect(4, 4, 10, 8), 5); },
         [](CRecordingDraw*) { return std::string("finishDirect 1,1,16,14"); }, "drawEllipseBlended 4,4,10,8 5"},
        {"fillEllipse", [](IDraw* d, IIcon*) { d->fillEllipse(CRect(4, 4, 10, 8)); },
         [](CRecordingDraw*) { return std::string("finishDirect 4,4,10,8"); }, "fillEllipseBlended 4,4,10,8"},
        {"drawText", [](IDraw* d, IIcon*) { d->drawText(CPoint(2, 3), "Ab"); },
         [](CRecordingDraw* d) { return "finishDirect " + describe(d->getTextInkBounds(CPoint(2, 3), "Ab")); },
         "drawTextBlended 2,3"},
        {"drawIcon", [](IDraw* d, IIcon* i) { d->drawIcon(CPoint(7, 1), i); },
         [](CRecordingDraw*) { return std::string("finishDirect 7,1,6,5"); }, "drawIconBlended 7,1"},
    };
    for (const DispatchCase& c : cases) {
        // Each case gets a fresh draw at full opacity, so its list holds this operation alone. The
        // size is asserted before the first entry is read, which would otherwise be out of range.
        P<CRecordingDraw> direct = New<CRecordingDraw>(32, 32);
        c.draw(direct, icon);
        ASSERT_EQ(direct->calls.size(), 1u) << c.name;
        EXPECT_EQ(direct->calls[0], c.direct(direct)) << c.name;

        P<CRecordingDraw> blended = New<CRecordingDraw>(32, 32);
        blended->setOpacity(0.5);
        c.draw(blended, icon);
        ASSERT_EQ(blended->calls.size(), 1u) << c.name;
        EXPECT_EQ(blended->calls[0], c.blended) << c.name;
    }
}

// Slanted glyphs can reach past the measured extent, so the ink bounds must be strictly larger on
// all four sides. Bounds that are too tight would leave painted pixels outside the rectangle given
// to finishDirect. Empty text has no ink and gives width 0.
TEST(CDCDrawBase, TextInkBoundsHoldTheExtentWithRoomForOverhang) {
    P<CRecordingDraw> draw = New<CRecordingDraw>(8, 8);
    draw->setFont(makeFont(30, IFont::kItalic));
    CSize extent = draw->getTextExtent("fly");
    CRect ink = draw->getTextInkBounds(CPoint(10, 20), "fly");
    EXPECT_LT(ink.x, 10);
    EXPECT_LT(ink.y, 20);
    EXPECT_GT(ink.x + ink.width, 10 + extent.width);
    EXPECT_GT(ink.y + ink.height, 20 + extent.height);
    EXPECT_EQ(draw->getTextInkBounds(CPoint(10, 20), "").width, 0);
}

// GDI's LineTo leaves out the last point, so the base has to paint it as well; both ends are
// checked for that reason.
TEST(CDCDrawBase, DirectLineDrawsItsEndPoint) {
    P<CRecordingDraw> draw = New<CRecordingDraw>(12, 12);
    draw->setTextColor(0x0000FF);
    draw->drawLine(CPoint(5, 5), CPoint(2, 9));
    EXPECT_EQ(draw->pixel(2, 9), 0xFF0000u);
    EXPECT_EQ(draw->pixel(5, 5), 0xFF0000u);
}

// Pens and brushes

LOGBRUSH currentBrushOf(HDC dc) {
    LOGBRUSH brush = {};
    GetObjectW(GetCurrentObject(dc, OBJ_BRUSH), sizeof(brush), &brush);
    return brush;
}

// Identical handles before and after an operation show that the cached object was reused; a
// rebuilt brush or pen would normally have another handle. Only a real change of colour may drop
// the cache.
TEST(CDCDrawBase, PensAndBrushesAreCachedUntilTheColourChanges) {
    P<CRecordingDraw> draw = New<CRecordingDraw>(16, 16);
    HDC dc = draw->getDC();
    draw->setTextColor(0x0000FF);
    draw->fillRect(CRect(0, 0, 2, 2));
    HGDIOBJ brush = GetCurrentObject(dc, OBJ_BRUSH);
    EXPECT_EQ(currentBrushOf(dc).lbColor, 0x0000FFu);
    draw->fillRect(CRect(2, 2, 2, 2));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), brush);

    draw->drawEllipse(CRect(0, 0, 10, 10), 1);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), brush) << "drawEllipse puts the brush it replaced back";
    draw->fillEllipse(CRect(0, 0, 10, 10));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), brush) << "fillEllipse leaves the cached brush selected";

    draw->drawLine(CPoint(0, 0), CPoint(3, 3));
    HGDIOBJ pen = GetCurrentObject(dc, OBJ_PEN);
    draw->drawLine(CPoint(0, 3), CPoint(3, 0));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), pen);
    // A pen of another width cannot be the cached one, so the selected pen is read back to confirm
    // that width 3 was really chosen.
    draw->drawEllipse(CRect(0, 0, 10, 10), 3);
    LOGPEN wide = {};
    GetObjectW(GetCurrentObject(dc, OBJ_PEN), sizeof(wide), &wide);
    EXPECT_EQ(wide.lopnWidth.x, 3);

    draw->setTextColor(0x0000FF);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), brush) << "an unchanged colour keeps the cache";
    // Pure green has the same value in COLORREF and in pixel order, so one constant serves for the
    // brush, the pixel and the text colour.
    draw->setTextColor(0x00FF00);
    draw->fillRect(CRect(0, 0, 2, 2));
    EXPECT_EQ(currentBrushOf(dc).lbColor, 0x00FF00u);
    EXPECT_EQ(draw->pixel(0, 0), 0x00FF00u);
    EXPECT_EQ(draw->getTextColor(), 0x00FF00u);
    draw->setTextColor(0xAB102030);
    EXPECT_EQ(draw->getTextColor(), 0x102030u) << "the top byte of a COLORREF is not part of the colour";
}

// Clip stack

TEST(CDCDrawBase, ClipsAreLogicalOutsideAndDeviceInside) {
    // With the origin moved by (10, 20), the logical clip 0,0,5,5 is stored as 10,20,5,5 in device
    // coordinates. getClip converts back, and the GDI region matches the stored form.
    P<CDIBDraw> draw = New<CDIBDraw>(CSize(100, 100));
    draw->offsetOrigin(CPoint(10, 20));
    draw->pushClip(CRect(0, 0, 5, 5));
    EXPECT_EQ(draw->getClip(), CRect(0, 0, 5, 5));
    std::vector<CRect> stack = clipStackOf(draw);
    ASSERT_EQ(stack.size(), 2u);
    EXPECT_EQ(stack[0], CRect(0, 0, 100, 100));
    EXPECT_EQ(stack[1], CRect(10, 20, 5, 5));
    EXPECT_EQ(gdiClipOf(draw->getDC()), CRect(10, 20, 5, 5));

    draw->setTextColor(0xFF);
    // The fill is far larger than the bitmap, so exactly 5 * 5 = 25 changed pixels show that the
    // clip alone limits it.
    draw->fillRect(CRect(-50, -50, 500, 500));
    EXPECT_EQ(test::countPixelsOtherThan(draw->getRGBAImage(), 0xFF000000), 25);
    EXPECT_EQ(pixelValue(draw->getRGBAImage(), 10, 20), 0xFFFF0000u);
}

// Surplus pops are ignored rather than reported. The bottom entry, the whole 30 by 20 surface,
// stays on the stack, so there is always a current clip.
TEST(CDCDrawBase, PopNeverRemovesTheBaseClip) {
    P<CDIBDraw> draw = New<CDIBDraw>(CSize(30, 20));
    draw->popClip();
    EXPECT_EQ(draw->getClip(), CRect(0, 0, 30, 20));
    EXPECT_EQ(clipStackOf(draw).size(), 1u);
    draw->pushClip(CRect(1, 1, 5, 5));
    draw->popClip();
    draw->popClip();
    EXPECT_EQ(clipStackOf(draw).size(), 1u);
    EXPECT_EQ(draw->getClip(), CRect(0, 0, 30, 20));
    EXPECT_EQ(gdiClipOf(draw->getDC()), CRect(0, 0, 30, 20));
}

// 40,40 lies outside the 30 by 20 surface, so the intersection is empty and comes back as 0,0,0,0,
// not as a zero-sized rectangle at 40,40. An empty clip must stop all drawing and must not be
// taken as "no clip".
TEST(CDCDrawBase, ClipsOutsideTheCurrentOneAreEmpty) {
    P<CDIBDraw> draw = New<CDIBDraw>(CSize(30, 20));
    draw->pushClip(CRect(40, 40, 5, 5));
    EXPECT_EQ(draw->getClip(), CRect(0, 0, 0, 0));
    draw->setTextColor(0xFF);
    draw->fillRect(CRect(0, 0, 30, 20));
    EXPECT_EQ(test::countPixelsOtherThan(draw->getRGBAImage(), 0xFF000000), 0);
}

// The replaced clip is cut to the entry below it, not to itself. Above 10,10,50,50 the innermost
// 20,20,5,5 is replaced by a huge rectangle and becomes 10,10,50,50. After the pop, the same is
// done to 10,10,50,50 itself, which is then limited only by the base and grows to 0,0,100,100.
TEST(CDCDrawBase, SetClipReplacesTheInnermostClipWithinTheOneBelow) {
    P<CDIBDraw> draw = New<CDIBDraw>(CSize(100, 100));
    draw->setClip(CRect(10, 10, 50, 50));
    EXPECT_EQ(clipStackOf(draw).size(), 2u) << "on the base clip alone it pushes";
    draw->pushClip(CRect(20, 20, 5, 5));
    draw->setClip(CRect(-10, -10, 300, 300));
    EXPECT_EQ(draw->getClip(), CRect(10, 10, 50, 50)) << "not narrowed by the clip it replaces";
    draw->popClip();
    draw->setClip(CRect(0, 0, 300, 300));
    EXPECT_EQ(draw->getClip(), CRect(0, 0, 100, 100));
    EXPECT_EQ(gdiClipOf(draw->getDC()), CRect(0, 0, 100, 100));
}

TEST(CDCDrawBase, StateRoundTripsTheClipStackOriginColourOpacityAndFont) {
    P<CDIBDraw> draw = New<CDIBDraw>(CSize(100, 100));
    P<IFont> font = makeFont(18);
    draw->setTextColor(0x123456);
    draw->setOpacity(0.75);
    draw->setFont(font);
    draw->offsetOrigin(CPoint(3, 4));
    draw->pushClip(CRect(0, 0, 60, 60));
    draw->pushClip(CRect(5, 5, 20, 20));
    std::vector<CRect> saved = clipStackOf(draw);
    ASSERT_EQ(saved.size(), 3u);
    P<IDrawState> state = draw->getState();

    // Four pops against two pushed clips reach the base and go on; the four pushes then leave the
    // stack deeper than the saved one. Restoring therefore has to shorten the stack as well as
    // change its entries.
    for (int i = 0; i < 4; ++i)
        draw->popClip();
    for (int i = 0; i < 4; ++i)
        draw->pushClip(CRect(i, i, 30, 30));
    draw->setTextColor(0xFFFFFF);
    draw->setOpacity(0.1);
    draw->setFont(makeFont(40));
    draw->offsetOrigin(CPoint(50, -7));

    // The second round restores the same state after the draw has popped and pushed again. It
    // fails if the draw works on the state's own array instead of a copy.
    for (int round = 0; round < 2; ++round) {
        draw->setState(state);
        EXPECT_EQ(clipStackOf(draw), saved);
        EXPECT_EQ(draw->getClip(), CRect(5, 5, 20, 20));
        // The logical clip 5,5,20,20 plus the restored origin (3, 4) gives 8,9,20,20 on the
        // device.
        EXPECT_EQ(gdiClipOf(draw->getDC()), CRect(8, 9, 20, 20));
        EXPECT_EQ(draw->getTextColor(), 0x123456u);
        EXPECT_EQ(draw->getOpacity(), 0.75);
        EXPECT_EQ(draw->getFont().get(), font.get());
        EXPECT_EQ(GetCurrentObject(draw->getDC(), OBJ_FONT), cast<IWin32Font>(font)->getFont());
        // The origin is kept as a negated window origin: GDI subtracts the window origin from
        // logical coordinates, so -3 moves drawing 3 pixels to the right.
        POINT origin = {};
        GetWindowOrgEx(draw->getDC(), &origin);
        EXPECT_EQ(origin.x, -3);
        EXPECT_EQ(origin.y, -4);
        draw->popClip();
        draw->pushClip(CRect(0, 0, 1, 1));
    }
}

// Once the base opacity has been multiplied by 0, no further multiplication can raise it, so
// restoring a state has to set it directly. 0.5 then gives the alpha byte 127 again.
TEST(CDCDrawBase, RestoringBringsBackTheBaseOpacity) {
    P<CRecordingDraw> draw = New<CRecordingDraw>(4, 4);
    draw->multiplyOpacity(0.5);
    P<IDrawState> state = draw->getState();
    draw->multiplyOpacity(0.0);
    EXPECT_EQ(draw->alphaByte(), 0);
    draw->setState(state);
    EXPECT_EQ(draw->baseOpacity(), 0.5);
    EXPECT_EQ(draw->alphaByte(), 127);
}

// Every value in the refused state differs from the draw's own, so the checks afterwards show that
// the clips are examined before anything is applied. A partly applied state would change the
// colour or opacity.
TEST(CDCDrawBase, RefusesAStateWithoutClipsAndKeepsItsOwn) {
    P<CRecordingDraw> draw = New<CRecordingDraw>(8, 8);
    draw->pushClip(CRect(1, 1, 4, 4));
    TSimpleArray<CRect> noClips(10);
    P<IDrawState> empty = New<CDCDrawBase::CDCDrawBaseState>(0xFF, 0.5, 0.5, nullptr, CPoint(3, 3), noClips);
    EXPECT_THROW(draw->setState(empty), CInvalidArgError);
    EXPECT_EQ(draw->getClip(), CRect(1, 1, 4, 4));
    EXPECT_EQ(draw->getTextColor(), 0u);
    EXPECT_EQ(draw->getOpacity(), 1.0);
    EXPECT_EQ(clipStackOf(draw).size(), 2u);
}

// The local classes implement only the general interfaces. An object of the wrong kind ends in a
// cast error and null in an argument error, and a refused font must leave the current one in
// place.
TEST(CDCDrawBase, RefusesStatesFontsAndNullsOfTheWrongKind) {
    class CForeignState : public CObject, public virtual IDrawState {};
    class CForeignFont : public CObject, public virtual IFont {
    public:
        String getName() const override { return "x"; }
        int getStyle() const override { return 0; }
        int getQuality() const override { return 0; }
        int getSize() const override { return 0; }
        int getAscent() const override { return 0; }
        int getDescent() const override { return 0; }
        int getExternalLeading() const override { return 0; }
        P<IFont> createDerivedFont(int, int, PFrail<IBase>) const override { return nullptr; }
    };
    P<CDIBDraw> draw = New<CDIBDraw>(CSize(4, 4));
    P<IFont> before = draw->getFont();
    EXPECT_THROW(draw->setState(New<CForeignState>()), CCastError);
    EXPECT_THROW(draw->setFont(New<CForeignFont>()), CCastError);
    EXPECT_THROW(draw->setFont(nullptr), CInvalidArgError);
    EXPECT_THROW(draw->setState(nullptr), CInvalidArgError);
    EXPECT_EQ(draw->getFont().get(), before.get());
}

// The scoped context outlives the draw, which is released at the end of the inner block. The
// checks after that block therefore see what the draw leaves behind in a context it does not own.
TEST(CDCDrawBase, AttachTakesTheDeviceContextsColourAndFont) {
    const kavu::win32::CScopedMemoryDC memory(CreateCompatibleDC(nullptr));
    const HDC dc = memory.get();
    SetTextColor(dc, RGB(1, 2, 3));
    HGDIOBJ original = GetCurrentObject(dc, OBJ_FONT);
    {
        P<CRecordingDraw> draw = New<CRecordingDraw>(1, 1, false, dc);
        EXPECT_EQ(draw->getTextColor(), uint32_t(RGB(1, 2, 3)));
        EXPECT_EQ(cast<IWin32Font>(draw->getFont())->getFont(), original);
        EXPECT_TRUE(draw->hasAlphaBlend()) << "msimg32 provides AlphaBlend";
        // Another font is selected so that restoring the original has a visible effect.
        draw->setFont(makeFont(20));
    }
    EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), original) << "a borrowed device context gets its font back";
    // A deleted context would have no object type, so this shows that the borrowed context was not
    // destroyed along with the draw.
    EXPECT_EQ(GetObjectType(dc), DWORD(OBJ_MEMDC));
}

// Text

TEST(CDCDrawBase, DrawTextAlignedPlacesTheLineByItsExtent) {
    P<CRecordingDraw> draw = New<CRecordingDraw>(200, 50);
    draw->setFont(makeFont(16));
    String text = "centred";
    int width = draw->getTextWidth(text);
    int height = draw->getTextExtent(text).height;
    ASSERT_LT(width, 100);
    draw->drawTextAligned(CRect(10, 5, 100, 40), text, 0.5, 0.0, false);
    draw->drawTextAligned(CRect(10, 5, 100, 40), text, 1.0, 1.0, false);
    draw->drawTextAligned(CRect(10, 5, 100, 40), text, 0.0, 0.5, false);
    ASSERT_EQ(draw->textPoints.size(), 3u);
    EXPECT_EQ(draw->textPoints[0], CPoint(10 + int((100 - width) * 0.5), 5));
    EXPECT_EQ(draw->textPoints[1], CPoint(10 + 100 - width, 5 + 40 - height));
    EXPECT_EQ(draw->textPoints[2], CPoint(10, 5 + int((40 - height) * 0.5)));
    EXPECT_EQ(draw->pushes, 0);
    EXPECT_EQ(draw->pops, 0);

    // In a rectangle 10 wide the free space is negative. A text 50 wide, for example, would start
    // at 10 + (10 - 50) * 0.5 = -10 and stick out on both sides.
    draw->drawTextAligned(CRect(10, 5, 10, 40), text, 0.5, 0.0, false);
    EXPECT_LT(draw->textPoints.back().x, 10) << "a wider text starts left of the rectangle";
}

TEST(CDCDrawBase, DrawTextAlignedPopsItsClipAlsoWhenDrawingFails) {
    P<CRecordingDraw> draw = New<CRecordingDraw>(50, 50);
    draw->drawTextAligned(CRect(0, 0, 20, 20), "a", 0.0, 0.0, true);
    EXPECT_EQ(draw->pushes, 1);
    EXPECT_EQ(draw->pops, 1);
    // The clip is pushed before drawText throws, so the pop has to happen while the exception
    // passes through. A missing pop would leave the clip in force for all later drawing.
    draw->failText = true;
    EXPECT_THROW(draw->drawTextAligned(CRect(0, 0, 20, 20), "a", 0.0, 0.0, true), CError);
    EXPECT_EQ(draw->pops, 2);
    EXPECT_EQ(clipStackOf(draw).size(), 1u);
}

// On Windows wchar_t has 16 bits, so the character above U+FFFF takes two units: four units of
// text plus the terminator make five. Measuring by the number of characters, 3, would cut off the
// "b".
TEST(CDCDrawBase, TextOutsideTheBasicPlaneIsMeasuredWithAllItsCodeUnits) {
    P<CRecordingDraw> draw = New<CRecordingDraw>(50, 50);
    const wchar_t units[] = L"a\U0001F600b";
    ASSERT_EQ(sizeof(units) / sizeof(wchar_t), 5u);
    SIZE expected = {};
    GetTextExtentPoint32W(draw->getDC(), units, 4, &expected);
    CSize extent = draw->getTextExtent(String::fromUTF32(std::vector<unsigned int>{'a', 0x1F600, 'b', 0}.data()));
    EXPECT_EQ(extent, CSize(expected.cx, expected.cy));
    EXPECT_GT(extent.width, draw->getTextWidth("ab"));
}

// Images through GDI

TEST(CDCDrawBase, OpaqueImagesAtFullOpacityAreCopiedRowByRow) {
    // The 3 by 2 image at (2, 3) covers columns 2 to 4 and rows 3 to 4, so (4, 4) is its last
    // pixel while (5, 4) and (2, 5) lie just outside.
    P<CRecordingDraw> draw = New<CRecordingDraw>(8, 8);
    draw->drawImage(CPoint(2, 3), makeDibImage(3, 2, 0xFF102030, true), nullptr, false);
    EXPECT_EQ(draw->pixel(2, 3), 0x102030u);
    EXPECT_EQ(draw->pixel(4, 4), 0x102030u);
    EXPECT_EQ(draw->pixel(5, 4), 0u);
    EXPECT_EQ(draw->pixel(2, 5), 0u);
}

TEST(CDCDrawBase, TranslucentImagesBlendWithAndWithoutAlphaBlend) {
    for (bool withAlphaBlend : {true, false}) {
        P<CRecordingDraw> draw = New<CRecordingDraw>(8, 8);
        if (!withAlphaBlend)
            draw->forgetAlphaBlend();
        // White with alpha 0x80 over black gives about 128. The opaque green image at opacity 0.5
        // gives about 127, since the draw's opacity also has to apply to images without alpha. The
        // tolerance of 1 allows for different rounding on the two routes.
        draw->drawImage(CPoint(0, 0), makeDibImage(2, 2, 0x80FFFFFF, false), nullptr, false);
        draw->setOpacity(0.5);
        draw->drawImage(CPoint(4, 4), makeDibImage(2, 2, 0xFF00FF00, true), nullptr, false);
        EXPECT_NEAR(int(draw->pixel(1, 1) & 0xFF), 128, 1) << withAlphaBlend;
        EXPECT_NEAR(int(draw->pixel(5, 5) >> 8 & 0xFF), 127, 1) << withAlphaBlend;
        EXPECT_EQ(draw->pixel(5, 5) & 0xFF00FF, 0u) << withAlphaBlend;
        EXPECT_EQ(draw->pixel(2, 2), 0u) << withAlphaBlend;
    }
}

// At (-5, -5) the first visible pixel is source pixel (5, 5), with value 10 + 20 * 5 = 110, and
// device pixel (4, 4) shows source (9, 9), value 190. Clipping that forgot to move the source
// start would show 10 instead. At half opacity the same positions give 55 and 95.
TEST(CDCDrawBase, DrawImageIsClippedToTheLogicalClip) {
    // Pixel (x, y) has blue 10 + 20x and green 10 + 20y.
    P<CRGBAImage> source = makeDibImage(10, 10, 0xFF000000, true);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            test::setPixelValue(source, x, y, 0xFF000000 | uint32_t(10 + 20 * x) | uint32_t(10 + 20 * y) << 8);
    for (double opacity : {1.0, 0.5}) {
        P<CRecordingDraw> draw = New<CRecordingDraw>(100, 100);
        draw->setOpacity(opacity);
        draw->drawImage(CPoint(-5, -5), source, nullptr, false);
        EXPECT_NEAR(int(draw->pixel(0, 0) & 0xFF), 110 * opacity, 1) << opacity;
        EXPECT_NEAR(int(draw->pixel(0, 0) >> 8 & 0xFF), 110 * opacity, 1) << opacity;
        EXPECT_NEAR(int(draw->pixel(4, 4) & 0xFF), 190 * opacity, 1) << opacity;
        EXPECT_EQ(draw->pixel(5, 5), 0u) << opacity;
        EXPECT_EQ(draw->pixel(5, 0), 0u) << opacity;
    }
}

TEST(CDCDrawBase, DrawImageIntoAnEmptyClipMakesNoGdiObject) {
    P<CRecordingDraw> draw = New<CRecordingDraw>(10, 10);
    draw->setOpacity(0.5);
    draw->pushClip(CRect(0, 0, 0, 10));
    P<CRGBAImage> source = makeDibImage(4, 4, 0x80FFFFFF, false);
    // The image is created before the first measurement, so whatever it holds is part of both
    // readings and only the drawing calls can make a difference.
    long before = test::gdiObjectMeasure();
    draw->drawImage(CPoint(0, 0), source, nullptr, false);
    draw->drawImageScaled(CRect(0, 0, 8, 8), source, nullptr, false);
    EXPECT_EQ(test::gdiObjectMeasure(), before);
}

TEST(CDCDrawBase, ScaledImagesThroughGdi) {
    for (bool withAlphaBlend : {true, false}) {
        P<CRecordingDraw> draw = New<CRecordingDraw>(12, 12);
        if (!withAlphaBlend)
            draw->forgetAlphaBlend();
        draw->drawImageScaled(CRect(0, 0, 4, 4), makeDibImage(2, 2, 0xFF0000FF, true), nullptr, false);
        EXPECT_EQ(draw->pixel(3, 3), 0x0000FFu);
        EXPECT_EQ(draw->pixel(4, 4), 0u);
        draw->setOpacity(0.5);
        // The destination is logical: 4,4,6,6 with the origin at (2, 2) covers device pixels 6 to
        // 11, so (5, 5) stays black and (11, 11) is the last one painted.
        draw->offsetOrigin(CPoint(2, 2));
        draw->drawImageScaled(CRect(4, 4, 6, 6), makeDibImage(3, 3, 0xFF00FF00, true), nullptr, false);
        EXPECT_NEAR(int(draw->pixel(6, 6) >> 8 & 0xFF), 127, 1) << withAlphaBlend;
        EXPECT_NEAR(int(draw->pixel(11, 11) >> 8 & 0xFF), 127, 1) << withAlphaBlend;
        EXPECT_EQ(draw->pixel(5, 5), 0u) << withAlphaBlend;

        // The same size is drawImage; a destination mostly outside draws its visible part.
        draw->setOpacity(1.0);
        CRect part(0, 0, 1, 1);
        // The origin is still (2, 2), so this one-pixel destination at (-2, -2) lands on device
        // pixel (0, 0).
        draw->drawImageScaled(CRect(-2, -2, 1, 1), makeDibImage(2, 2, 0xFFFF0000, true), &part, false);
        EXPECT_EQ(draw->pixel(0, 0), 0xFF0000u);
        draw->drawImageScaled(CRect(-1000, -1000, 2000, 2000), makeDibImage(2, 2, 0xFFFFFFFF, true), nullptr, false);
        EXPECT_EQ(draw->pixel(11, 0), 0xFFFFFFu);
    }
}

// An image that cannot be read in any layout.
class CUnreadableImage : public CObject, public virtual IImage {
public:
    CSize getSize() const override { return CSize(4, 4); }
    bool isOpaque() const override { return false; }
    P<IPixelFormat> getPixelFormat() const override { return nullptr; }
    P<IImageScan> createScan(const IPixelFormat*, const CRect*, bool, IImageScanConverterManager*) override {
        return nullptr;
    }
    P<IImageScan> createScanOrThrow(const IPixelFormat*, const CRect*, bool, IImageScanConverterManager*) override {
        throw CImageConversionError();
    }
    void setBufferOwner(IBase*) override {}
    P<IBase> getBufferOwner() const override { return nullptr; }
    void setLinkedObject(IBase*) override {}
    P<IBase> getLinkedObject() const override { return nullptr; }
};

// Both routes must let the error through unchanged, and any GDI object made before the scan fails
// has to be released on the way out. The final measurement covers all four failed calls.
TEST(CDCDrawBase, ConversionErrorsPassOnAndLeaveNoGdiObject) {
    P<CRecordingDraw> draw = New<CRecordingDraw>(10, 10);
    P<IImage> image = New<CUnreadableImage>();
    long before = test::gdiObjectMeasure();
    for (bool withAlphaBlend : {true, false}) {
        if (!withAlphaBlend)
            draw->forgetAlphaBlend();
        EXPECT_THROW(draw->drawImage(CPoint(0, 0), image, nullptr, false), CImageConversionError);
        EXPECT_THROW(draw->drawImageScaled(CRect(0, 0, 8, 8), image, nullptr, false), CImageConversionError);
    }
    EXPECT_EQ(test::gdiObjectMeasure(), before);
}

// The base's version of drawIconBlended does not apply the opacity: at 0.3 the icon still comes
// out as full blue. The 3 by 3 icon at (1, 1) ends at (3, 3), which leaves (4, 4) black.
TEST(CDCDrawBase, BaseDrawsTranslucentIconsAtFullStrength) {
    P<IIcon> icon = New<kavu::win32::CIcon>(test::makeColourIcon(3, 3, 0xFF0000FF), true);
    P<CRecordingDraw> draw = New<CRecordingDraw>(8, 8);
    draw->setOpacity(0.3);
    draw->drawIcon(CPoint(1, 1), icon);
    EXPECT_EQ(draw->pixel(2, 2), 0x0000FFu);
    EXPECT_EQ(draw->pixel(4, 4), 0u);
}

}  // namespace
}  // namespace win32
}  // namespace gui
}  // namespace kavu
