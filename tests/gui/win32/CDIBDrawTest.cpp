/*
 * Paints through a GDI-backed drawing object into a 32-bit image and reads the pixels back to
 * check them. The usual path is makeDraw, which gives an opaque black surface with a colour and an
 * opacity, then a drawing call, then a look at the image from getRGBAImage. That image shares its
 * pixels with the drawing, so a handle taken before a call shows the call's result. Opacity 1.0
 * takes the direct path and a lower one the blended path; many tests run both and use the direct
 * result as a map of what the blended one must cover. The tests that measure GDI objects take a
 * count, let a scope release what it made, and compare.
 */
#include "gui/win32/CDIBDraw.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "core/errors/CCastError.h"
#include "core/errors/CError.h"
#include "core/errors/CInvalidArgError.h"
#include "core/object/New.h"
#include "filesystem/icons/win32/CIcon.h"
#include "gui/win32/CFontFactory.h"
#include "gui/win32/RectMath.h"
#include "tests/gui/win32/GdiTestSupport.h"

namespace kavu {
namespace gui {
namespace win32 {
namespace {

using test::countPixelsOtherThan;
using test::makeDibImage;
using test::pixelOf;
using test::pixelValue;
using test::setPixelValue;

// Pixel values as the DIB holds them: blue in the low byte, alpha in the top one.
const uint32_t kOpaqueBlack = 0xFF000000;
const uint32_t kOpaqueRed = 0xFFFF0000;
// Red at opacity 0.5 over opaque black: 255 x 0.5 = 127.5, expected as 127 (0x7F), while alpha
// stays 255. A pixel blended twice would come to about 191, so an exact match also proves that it
// was touched once.
const uint32_t kHalfRed = 0xFF7F0000;
// COLORREF values: red in the low byte.
const uint32_t kRed = 0x0000FF;
const uint32_t kWhite = 0xFFFFFF;

// The face matters to the overhang test, which needs italic strokes that reach outside the advance
// box.
P<IFont> makeFont(int size, int style = 0) {
    return CFontFactory().createFont("Segoe UI", size, style, -1, PFrail<IBase>());
}

// The colour is a COLORREF, so kRed goes in as 0x0000FF while the pixels it leaves read
// 0xFFFF0000. Colour and opacity stay in force until a test sets them again.
P<CDIBDraw> makeDraw(int width, int height, uint32_t colour = kRed, double opacity = 1.0) {
    P<CDIBDraw> draw = New<CDIBDraw>(CSize(width, height));
    draw->setTextColor(colour);
    draw->setOpacity(opacity);
    return draw;
}

// A pixel lies in memory as blue, green, red, alpha, so red is byte 2.
int red(IRGBAImage* image, int x, int y) {
    return pixelOf(image, x, y)[2];
}
int alpha(IRGBAImage* image, int x, int y) {
    return pixelOf(image, x, y)[3];
}

// The right and bottom edges are outside: CRect(1, 0, 1, 3) holds column 1 and rows 0 to 2, and an
// empty rectangle holds nothing.
bool isInside(const CRect& rect, int x, int y) {
    return x >= rect.x && y >= rect.y && x < rect.x + rect.width && y < rect.y + rect.height;
}

// Reads the alpha bytes themselves and not the image's isOpaque flag, because the flag can say
// opaque while GDI has left zeros in the bytes.
bool allOpaque(IRGBAImage* image) {
    CSize size = image->getSize();
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x)
            if (alpha(image, x, y) != 255)
                return false;
    return true;
}

TEST(CDIBDraw, StartsOpaqueBlack) {
    P<CDIBDraw> draw = New<CDIBDraw>(CSize(4, 2));
    P<IRGBAImage> image = draw->getRGBAImage();
    EXPECT_EQ(image->getSize(), CSize(4, 2));
    // Four pixels of 4 bytes each.
    EXPECT_EQ(image->getStride(), 16);
    EXPECT_TRUE(image->isOpaque());
    EXPECT_EQ(countPixelsOtherThan(image, kOpaqueBlack), 0);
    // getImage returns another interface of the same object. The cast brings both pointers to one
    // type, so the comparison is of identity.
    EXPECT_EQ(draw->getImage().get(), static_cast<IImage*>(image.get()));
    EXPECT_EQ(draw->getClip(), CRect(0, 0, 4, 2));
    EXPECT_EQ(draw->getOpacity(), 1.0);
    EXPECT_NE(draw->getFont(), nullptr);
    EXPECT_NE(draw->getDC(), nullptr);
}

TEST(CDIBDraw, RefusesSizesGdiCannotMake) {
    const CSize sizes[] = {CSize(0, 10), CSize(10, 0), CSize(-4, 4)};
    for (const CSize& size : sizes) {
        // The error is caught by hand because its text is checked as well as its type. Reaching
        // the line after the constructor means that nothing was thrown.
        try {
            New<CDIBDraw>(size);
            ADD_FAILURE() << size.width << " x " << size.height;
        } catch (const CError& error) {
            EXPECT_TRUE(error.getDescription() == String("Error creating a GDI object of type 'DIBSection'."));
            EXPECT_TRUE(error.getTitle() == String("Error"));
        }
    }
}

TEST(CDIBDraw, ReportsADeviceContextGdiCannotMake) {
    // A constructor that throws never has its own destructor run, so whatever it made before the
    // failure must be released by its members or by its own handling. The equal count at the end
    // checks this.
    long before = test::gdiObjectMeasure();
    {
        // Held by pointer so that the handler can end the exhaustion before it compares the text.
        // If no error comes, leaving the scope ends it, so the last measurement does not include
        // it either way.
        std::unique_ptr<test::CGdiExhaustion> full(new test::CGdiExhaustion);
        try {
            New<CDIBDraw>(CSize(4, 4));
            ADD_FAILURE() << "no error";
        } catch (const CError& error) {
            full.reset();
            EXPECT_TRUE(error.getDescription() ==
                        String("Error creating a GDI object of type 'Memory Device Context'."));
        }
    }
    EXPECT_EQ(test::gdiObjectMeasure(), before);
}

TEST(CDIBDraw, TranslucentShapesReportATemporaryDrawingGdiCannotMake) {
    P<CDIBDraw> draw = makeDraw(8, 8, kRed, 0.5);
    std::unique_ptr<test::CGdiExhaustion> full(new test::CGdiExhaustion);
    EXPECT_THROW(draw->fillEllipse(CRect(0, 0, 8, 8)), CError);
    full.reset();
    // The same call on the same object must work once handles are free again. The value also shows
    // that the failed attempt drew nothing: one blend gives about 127, a second over it about 191.
    draw->fillEllipse(CRect(0, 0, 8, 8));
    EXPECT_NEAR(red(draw->getRGBAImage(), 4, 4), 127, 1);
}

TEST(CDIBDraw, ImageKeepsItsPixelsAfterTheContextIsGone) {
    // Declared outside the scope so that it still holds the image after the drawing and its device
    // context are destroyed.
    P<IRGBAImage> image;
    {
        P<CDIBDraw> draw = makeDraw(8, 8);
        draw->fillRect(CRect(0, 0, 2, 2));
        image = draw->getRGBAImage();
    }
    EXPECT_EQ(pixelValue(image, 1, 1), kOpaqueRed);
    EXPECT_EQ(pixelValue(image, 2, 2), kOpaqueBlack);
}

// Direct and blended cases of every drawing operation.

TEST(CDIBDraw, FillRectDirectRepairsAlphaAndBlendedKeepsIt) {
    P<CDIBDraw> draw = makeDraw(4, 4);
    P<IRGBAImage> image = draw->getRGBAImage();
    // GDI writes 0 into the alpha byte of the pixels it fills in a 32-bit DIB. Reading 0xFFFF0000
    // and not 0x00FF0000 therefore shows that the alpha was put back after the fill.
    draw->fillRect(CRect(0, 0, 2, 2));
    EXPECT_EQ(pixelValue(image, 0, 0), kOpaqueRed);
    EXPECT_EQ(pixelValue(image, 1, 1), kOpaqueRed);
    EXPECT_EQ(pixelValue(image, 2, 0), kOpaqueBlack);
    EXPECT_TRUE(image->isOpaque());

    draw->setOpacity(0.5);
    // The rectangle is given as position and size, so this covers columns and rows 2 to 3 and
    // stays clear of the red square, which ends at 1. Both blends thus start from plain black.
    draw->fillRect(CRect(2, 2, 2, 2));
    EXPECT_EQ(pixelValue(image, 2, 2), kHalfRed);
    EXPECT_EQ(pixelValue(image, 3, 3), kHalfRed);
    EXPECT_EQ(pixelValue(image, 1, 2), kOpaqueBlack);
    EXPECT_TRUE(image->isOpaque());
}

// A coverage drawing is read by its colour: without the repair GDI's drawing keeps its colours, and
// the bounds it reports hold every pixel that direct drawing changed.
TEST(CDIBDraw, DirectBoundsHoldWhatGdiDrewWithOrWithoutTheAlphaRepair) {
    P<IFont> font = makeFont(30, IFont::kItalic);
    P<CDIBDraw> repaired = makeDraw(200, 80, kWhite);
    P<CDIBDraw> coverage = makeDraw(200, 80, kWhite);
    coverage->setAlphaRepair(false);
    // Both drawings get the same calls and differ in the alpha repair alone, so a difference in
    // colour can come from nothing else.
    for (CDIBDraw* draw : {repaired.get(), coverage.get()}) {
        draw->setFont(font.get());
        EXPECT_TRUE(isEmpty(draw->takeDirectBounds()));
        // The bounds must be in device coordinates, not in the caller's: with this origin the text
        // asked for at (40, 10) starts at device (10, 15).
        draw->offsetOrigin(CPoint(-30, 5));
        draw->drawText(CPoint(40, 10), String("fjord"));
        draw->fillRect(CRect(180, 60, 100, 100));
    }
    P<IRGBAImage> repairedImage = repaired->getRGBAImage();
    P<IRGBAImage> coverageImage = coverage->getRGBAImage();
    const CRect bounds = coverage->takeDirectBounds();
    // Taking the bounds also resets them, so a second call without drawing in between gives an
    // empty rectangle.
    EXPECT_TRUE(isEmpty(coverage->takeDirectBounds()));
    int drawn = 0;
    for (int y = 0; y < 80; ++y) {
        for (int x = 0; x < 200; ++x) {
            const uint8_t* a = pixelOf(repairedImage, x, y);
            const uint8_t* b = pixelOf(coverageImage, x, y);
            // Three bytes compare blue, green and red and leave out alpha, the one byte in which
            // the two drawings may differ.
            ASSERT_EQ(0, std::memcmp(a, b, 3)) << x << "," << y;
            ASSERT_EQ(a[3], 255);
            // The repaired image decides what counts as drawn: its alpha is known to be 255 here,
            // so a comparison with the full black value tests the colour alone.
            if (pixelValue(repairedImage, x, y) != kOpaqueBlack) {
                ++drawn;
                ASSERT_TRUE(isInside(bounds, x, y)) << x << "," << y;
            }
        }
    }
    EXPECT_GT(drawn, 100);
    // The rectangle's part within the image: device columns 150 to 199, rows 65 to 79.
    EXPECT_EQ(bounds.x + bounds.width, 200);
    // The rectangle asks for 100 x 100 and would end at column 250 and row 165. Bounds that end at
    // 200 and 80 show that they are cut to the image.
    EXPECT_EQ(bounds.y + bounds.height, 80);
}

TEST(CDIBDraw, BlendedFillRectStaysInsideClipAndImage) {
    P<CDIBDraw> draw = makeDraw(4, 4, kRed, 0.5);
    P<IRGBAImage> image = draw->getRGBAImage();
    draw->pushClip(CRect(0, 0, 1, 1));
    draw->fillRect(CRect(0, 0, 3, 3));
    EXPECT_EQ(pixelValue(image, 0, 0), kHalfRed);
    EXPECT_EQ(countPixelsOtherThan(image, kOpaqueBlack), 1);
    draw->popClip();
    // The clip is gone, so the whole image is blended, but pixel (0, 0) already held 127 and goes
    // to about 191. That is the one pixel that differs from kHalfRed.
    draw->fillRect(CRect(-100, -100, 1000, 1000));
    EXPECT_EQ(countPixelsOtherThan(image, kHalfRed), 1);
}

TEST(CDIBDraw, SetPixelDirectAndBlended) {
    P<CDIBDraw> draw = makeDraw(4, 4);
    P<IRGBAImage> image = draw->getRGBAImage();
    draw->setPixel(CPoint(1, 2));
    EXPECT_EQ(pixelValue(image, 1, 2), kOpaqueRed);
    EXPECT_EQ(countPixelsOtherThan(image, kOpaqueBlack), 1);

    draw->setOpacity(0.5);
    draw->setPixel(CPoint(3, 3));
    EXPECT_EQ(pixelValue(image, 3, 3), kHalfRed);
    // Points outside the image must be dropped. With rows of four pixels, (4, 0) taken as a plain
    // offset would land on the first pixel of row 1 and (-1, 0) before the start of the memory.
    // The count of 2 stands for the two points set inside.
    draw->setPixel(CPoint(4, 0));
    draw->setPixel(CPoint(-1, 0));
    draw->setPixel(CPoint(0, 1000000));
    EXPECT_EQ(countPixelsOtherThan(image, kOpaqueBlack), 2);
}

TEST(CDIBDraw, DrawLineDirectDrawsBothEndsWithinItsBounds) {
    P<CDIBDraw> draw = makeDraw(12, 12);
    P<IRGBAImage> image = draw->getRGBAImage();
    draw->drawLine(CPoint(5, 5), CPoint(2, 9));
    EXPECT_EQ(pixelValue(image, 5, 5), kOpaqueRed);
    // GDI's LineTo leaves out the last point of a line, so the end point needs its own step in the
    // direct path.
    EXPECT_EQ(pixelValue(image, 2, 9), kOpaqueRed);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
            // The line runs to the left, so its box has to be sorted: columns 2 to 5 and rows 5 to
            // 9, whichever end is given first.
            bool inBounds = x >= 2 && x < 6 && y >= 5 && y < 10;
            if (!inBounds) {
                EXPECT_EQ(pixelValue(image, x, y), kOpaqueBlack) << x << "," << y;
            }
        }
    EXPECT_TRUE(allOpaque(image));
}

TEST(CDIBDraw, DrawLineBlendedSetsOnePointPerStep) {
    P<CDIBDraw> draw = makeDraw(5, 3, kRed, 0.5);
    P<IRGBAImage> image = draw->getRGBAImage();
    draw->drawLine(CPoint(0, 0), CPoint(3, 1));
    // Three steps along x, with y rising by a third each time: 0, 0.33, 0.67 and 1 round to rows
    // 0, 0, 1 and 1. The count below makes sure that no point is blended twice or added.
    const CPoint points[] = {CPoint(0, 0), CPoint(1, 0), CPoint(2, 1), CPoint(3, 1)};
    for (const CPoint& p : points)
        EXPECT_EQ(pixelValue(image, p.x, p.y), kHalfRed) << p.x << "," << p.y;
    EXPECT_EQ(countPixelsOtherThan(image, kOpaqueBlack), 4);
}

TEST(CDIBDraw, DrawLineBlendedFromFarOutsideDrawsOnlyItsVisiblePart) {
    P<CDIBDraw> draw = makeDraw(5, 3, kRed, 0.5);
    P<IRGBAImage> image = draw->getRGBAImage();
    // Each end fits an int, but their distance of 4,000,000,000 does not, and a walk over that
    // many steps would take far too long. The result is columns 0 to 4 of row 1.
    draw->drawLine(CPoint(-2000000000, 1), CPoint(2000000000, 1));
    for (int x = 0; x < 5; ++x)
        EXPECT_EQ(pixelValue(image, x, 1), kHalfRed) << x;
    EXPECT_EQ(countPixelsOtherThan(image, kOpaqueBlack), 5);
}

TEST(CDIBDraw, FrameRectDirectAndBlended) {
    P<CDIBDraw> draw = makeDraw(6, 6);
    P<IRGBAImage> image = draw->getRGBAImage();
    draw->frameRect(CRect(1, 1, 4, 3));
    for (int x = 1; x < 5; ++x) {
        EXPECT_EQ(pixelValue(image, x, 1), kOpaqueRed);
        EXPECT_EQ(pixelValue(image, x, 3), kOpaqueRed);
    }
    EXPECT_EQ(pixelValue(image, 1, 2), kOpaqueRed);
    EXPECT_EQ(pixelValue(image, 4, 2), kOpaqueRed);
    EXPECT_EQ(pixelValue(image, 2, 2), kOpaqueBlack);
    // Two full rows of 4 pixels and the 2 side pixels of the row between them make 10; the inside,
    // (2, 2) and (3, 2), stays black.
    EXPECT_EQ(countPixelsOtherThan(image, kOpaqueBlack), 10);

    P<CDIBDraw> blended = makeDraw(6, 6, kRed, 0.5);
    P<IRGBAImage> blendedImage = blended->getRGBAImage();
    blended->frameRect(CRect(1, 1, 4, 3));
    // The direct frame serves as the map. The corners are where a blended frame could go wrong: if
    // a row and a column both drew one, it would read about 191 in place of 127.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(pixelValue(blendedImage, x, y), pixelValue(image, x, y) == kOpaqueRed ? kHalfRed : kOpaqueBlack)
                << x << "," << y;
}

// A DIB drawing whose every pixel is transparent black.
P<CDIBDraw> makeTransparentDraw(int width, int height, uint32_t colour = kRed, double opacity = 1.0) {
    P<CDIBDraw> draw = makeDraw(width, height, colour, opacity);
    // Colour 0 at alpha 0.0 makes each pixel 0x00000000, and the check that follows makes sure the
    // image's flag has followed its bytes.
    draw->getRGBAImage()->fill(0, 0.0);
    EXPECT_FALSE(draw->getRGBAImage()->isOpaque());
    return draw;
}

TEST(CDIBDraw, OpaqueDrawingMakesTheTransparentPixelsItCoversOpaque) {
    struct Case {
        const char* name;
        std::function<void(IDraw*)> draw;
    };
    // The shapes, the line and the point use the drawing's own red. The image case brings a source
    // of the same opaque red, so one expected value serves every entry.
    const Case cases[] = {
        {"fillRect", [](IDraw* d) { d->fillRect(CRect(1, 1, 3, 2)); }},
        {"setPixel", [](IDraw* d) { d->setPixel(CPoint(4, 4)); }},
        {"drawLine", [](IDraw* d) { d->drawLine(CPoint(0, 5), CPoint(5, 2)); }},
        {"frameRect", [](IDraw* d) { d->frameRect(CRect(0, 0, 6, 6)); }},
        {"fillEllipse", [](IDraw* d) { d->fillEllipse(CRect(0, 0, 6, 5)); }},
        {"drawEllipse", [](IDraw* d) { d->drawEllipse(CRect(1, 0, 5, 6), 1); }},
        {"drawImage",
         [](IDraw* d) { d->drawImage(CPoint(2, 3), makeDibImage(2, 2, kOpaqueRed, true), nullptr, false); }},
    };
    for (const Case& c : cases) {
        // What the drawing covers: the pixels it changes on opaque black.
        P<CDIBDraw> reference = makeDraw(6, 6);
        c.draw(reference);
        P<CDIBDraw> draw = makeTransparentDraw(6, 6);
        c.draw(draw);
        P<IRGBAImage> covered = reference->getRGBAImage();
        P<IRGBAImage> image = draw->getRGBAImage();
        EXPECT_GT(countPixelsOtherThan(covered, kOpaqueBlack), 0) << c.name;
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 6; ++x) {
                // A covered pixel must be opaque red and the others must still be 0. A repair that
                // set alpha over the whole bounding box would turn the corners beside an ellipse
                // from 0 into 0xFF000000 and show up here.
                uint32_t expected = pixelValue(covered, x, y) == kOpaqueBlack ? 0u : kOpaqueRed;
                EXPECT_EQ(pixelValue(image, x, y), expected) << c.name << " at " << x << "," << y;
            }
    }
}

TEST(CDIBDraw, TranslucentDrawingCombinesAlphaOverTransparentPixels) {
    P<CDIBDraw> draw = makeTransparentDraw(4, 1, kRed, 0.4);
    P<IRGBAImage> image = draw->getRGBAImage();
    // Alpha 0x33 is 51, which is 255 x 0.2. The four pixels are four cases: a fill over nothing, a
    // point over nothing, one left alone and a fill over something translucent.
    setPixelValue(image, 3, 0, 0x33FFFFFF);
    draw->fillRect(CRect(0, 0, 1, 1));
    draw->setPixel(CPoint(1, 0));
    draw->fillRect(CRect(3, 0, 1, 1));
    // Red at 0.4 over nothing is full red at coverage 0.4 (102).
    EXPECT_EQ(pixelValue(image, 0, 0), 0x66FF0000u);
    EXPECT_EQ(pixelValue(image, 1, 0), 0x66FF0000u);
    EXPECT_EQ(pixelValue(image, 2, 0), 0u);
    // Over white at 0.2: alpha 0.4 + 0.2 x 0.6 = 0.52 (133), red full, green and blue
    // 255 x 0.12 / 0.52 (59).
    EXPECT_EQ(pixelValue(image, 3, 0), 0x85FF3B3Bu);
}

TEST(CDIBDraw, TransparentImagesLeaveTranslucentPixelsAlone) {
    P<CDIBDraw> draw = makeTransparentDraw(2, 1);
    P<IRGBAImage> image = draw->getRGBAImage();
    setPixelValue(image, 0, 0, 0x7FFF0000);
    P<CRGBAImage> clear = makeDibImage(1, 1, 0x00000000, false);
    // One draw could hide a rounding loss. If each lost a single step, 255 of them would take the
    // alpha from 127 down to 0.
    for (int i = 0; i < 255; ++i)
        draw->drawImage(CPoint(0, 0), clear, nullptr, false);
    EXPECT_EQ(pixelValue(image, 0, 0), 0x7FFF0000u);
    // Opaque white at opacity 0.01 over nothing is white at alpha 2.
    draw->setOpacity(0.01);
    draw->drawImage(CPoint(1, 0), makeDibImage(1, 1, 0xFFFFFFFF, true), nullptr, false);
    // Colours are stored without being multiplied by alpha: 255 x 0.01 = 2.55 gives alpha 2, yet
    // the colour bytes stay at 255. Premultiplied white would read 0x02020202.
    EXPECT_EQ(pixelValue(image, 1, 0), 0x02FFFFFFu);
}

TEST(CDIBDraw, CoordinatesFarOutsideWhatGdiTakesAreClampedBeforeTheyReachIt) {
    struct Case {
        const char* name;
        std::function<void(IDraw*)> draw;
        int drawnPixels;
    };
    // The expected counts follow from the edges. The first ellipse ends at INT_MIN + INT_MAX = -1,
    // left of the image. The rectangle runs from -2000000000 to 147483647 and crosses rows 2 and
    // 3, so 2 x 8 = 16 pixels. The frame's four sides lie outside the image, and the line fills
    // the 8 pixels of row 4.
    const Case cases[] = {
        {"ellipse left of the image", [](IDraw* d) { d->fillEllipse(CRect(INT_MIN, 0, INT_MAX, 5)); }, 0},
        {"ellipse outline", [](IDraw* d) { d->drawEllipse(CRect(INT_MIN, INT_MIN, INT_MAX, INT_MAX), 3); }, 0},
        {"rectangle across", [](IDraw* d) { d->fillRect(CRect(-2000000000, 2, INT_MAX, 2)); }, 16},
        {"frame around", [](IDraw* d) { d->frameRect(CRect(-2000000000, -2000000000, INT_MAX, INT_MAX)); }, 0},
        {"line across", [](IDraw* d) { d->drawLine(CPoint(-2000000000, 4), CPoint(2000000000, 4)); }, 8},
        {"clip and origin",
         [](IDraw* d) {
             // Keeps the origin and clip of the start. The single pixel drawn after setState can
             // appear at (0, 0) only if both come back.
             P<IDrawState> start = d->getState();
             // With this origin the clip's left edge falls at INT_MIN + INT_MAX = -1 and its top
             // at INT_MAX - 5 + INT_MIN = -6, but its bottom, INT_MAX - 5 + INT_MAX, does not fit
             // an int on the way. The ellipse ends at row INT_MAX + INT_MIN = -1, above the image,
             // so it leaves nothing.
             d->offsetOrigin(CPoint(INT_MAX, INT_MIN));
             d->pushClip(CRect(INT_MIN, INT_MAX - 5, INT_MAX, INT_MAX));
             d->fillEllipse(CRect(INT_MIN, 0, INT_MAX, INT_MAX));
             d->setState(start);
             d->fillRect(CRect(0, 0, 1, 1));
         },
         1},
    };
    for (const Case& c : cases) {
        P<CDIBDraw> draw = makeDraw(8, 8);
        c.draw(draw);
        EXPECT_EQ(countPixelsOtherThan(draw->getRGBAImage(), kOpaqueBlack), c.drawnPixels) << c.name;
    }
}

// A DIB drawing of distinct pixels, some translucent when asked.
P<CDIBDraw> makePatternDraw(int width, int height, bool translucent) {
    P<CDIBDraw> draw = makeDraw(width, height);
    P<IRGBAImage> image = draw->getRGBAImage();
    // Blue grows with x and green with both x and y, so each pixel of a 6 x 5 image has its own
    // value. There blue reaches 5 x 30 = 150 and green 4 x 40 + 5 x 7 = 195. In a larger pattern,
    // values past 255 would spill into the next byte.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            setPixelValue(image, x, y,
                          (translucent && (x + y) % 2 ? 0x80000000u : 0xFF000000u) | uint32_t(y * 40 + x * 7) << 8 |
                              uint32_t(x * 30));
    // The flag has to agree with the alpha bytes just written, because drawImage chooses between
    // copying and blending by the flag and not by the bytes.
    image->setOpaque(!translucent);
    return draw;
}

TEST(CDIBDraw, DrawingItsOwnImageShiftedCopiesAsFromASeparateOne) {
    struct Case {
        CPoint at;
        CRect source;
        double opacity;
        bool translucent;
        bool scaled;
    };
    // In each case source and target overlap. Moving 5 x 4 pixels from (0, 0) to (1, 1) row by row
    // from the top would read row 1 after it had been overwritten; the second case shifts the
    // other way, so no fixed order of copying serves both. The others add a blend, translucent
    // pixels and scaling.
    const Case cases[] = {
        {CPoint(1, 1), CRect(0, 0, 5, 4), 1.0, false, false}, {CPoint(0, 0), CRect(1, 1, 5, 4), 1.0, false, false},
        {CPoint(2, 0), CRect(0, 0, 4, 5), 1.0, false, false}, {CPoint(0, 2), CRect(0, 0, 6, 3), 0.5, false, false},
        {CPoint(1, 0), CRect(0, 0, 5, 5), 1.0, true, false},  {CPoint(0, 1), CRect(0, 0, 3, 3), 1.0, false, true},
    };
    for (const Case& c : cases) {
        P<CDIBDraw> draw = makePatternDraw(6, 5, c.translucent);
        P<CDIBDraw> reference = makePatternDraw(6, 5, c.translucent);
        draw->setOpacity(c.opacity);
        reference->setOpacity(c.opacity);
        P<IRGBAImage> own = draw->getRGBAImage();
        // The same pixels in an image of their own.
        P<CRGBAImage> separate = makeDibImage(6, 5, 0, !c.translucent);
        // One copy is enough because rows of 4-byte pixels have no padding between them: 6 x 5 x 4
        // = 120 bytes.
        std::memcpy(separate->getFirstRow(), own->getFirstRow(), 6 * 5 * 4);
        if (c.scaled) {
            // The 3 x 3 source becomes 6 x 6 at (0, 1), so its last two rows fall below the 5-row
            // image and the target is clipped as well as overlapping.
            CRect destination(c.at.x, c.at.y, c.source.width * 2, c.source.height * 2);
            draw->drawImageScaled(destination, own, &c.source, false);
            reference->drawImageScaled(destination, separate, &c.source, false);
        } else {
            draw->drawImage(c.at, own, &c.source, false);
            reference->drawImage(c.at, separate, &c.source, false);
        }
        P<IRGBAImage> expected = reference->getRGBAImage();
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 6; ++x)
                EXPECT_EQ(pixelValue(own, x, y), pixelValue(expected, x, y))
                    << "to " << c.at.x << "," << c.at.y << " at " << x << "," << y;
    }
}

TEST(CDIBDraw, AScaledImageIsInterpolatedOnlyWhereItShows) {
    // The visible part of a zoom gives the pixels it gives in a drawing that shows all of it.
    P<CRGBAImage> pattern = makeDibImage(10, 10, 0, true);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            setPixelValue(pattern, x, y, 0xFF000000u | uint32_t(x * 25) << 16 | uint32_t(y * 25));
    // Opacity 1.0 and 0.5 take the scaled image through the direct and the blended path.
    for (double opacity : {1.0, 0.5}) {
        P<CDIBDraw> whole = makeDraw(70, 70, kRed, opacity);
        whole->drawImageScaled(CRect(0, 0, 70, 70), pattern, nullptr, false);
        P<CDIBDraw> part = makeDraw(9, 7, kRed, opacity);
        // Pixel (0, 0) of the small drawing is pixel (31, 23) of the whole one. The zoom is 7, and
        // 31 and 23 are not multiples of it, so the visible part starts in the middle of a source
        // pixel. Interpolation that began afresh at the clip edge would give other colours.
        part->drawImageScaled(CRect(-31, -23, 70, 70), pattern, nullptr, false);
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 9; ++x)
                ASSERT_EQ(pixelValue(part->getRGBAImage(), x, y), pixelValue(whole->getRGBAImage(), x + 31, y + 23))
                    << opacity << " at " << x << "," << y;
    }

    // Zoomed by ten million, the two hundred pixels that show are all that is made.
    P<CRGBAImage> plain = makeDibImage(100, 100, 0xFF336699, true);
    P<CDIBDraw> draw = makeDraw(200, 200);
    // The full target would hold 10^18 pixels, more than memory can take, so the call can only
    // succeed by working on the visible part. The view falls around source pixel 50, since
    // 500000000 / 10000000 = 50.
    draw->drawImageScaled(CRect(-500000000, -500000000, 1000000000, 1000000000), plain, nullptr, false);
    EXPECT_EQ(countPixelsOtherThan(draw->getRGBAImage(), 0xFF336699), 0);
}

TEST(CDIBDraw, BlendedFrameOfOneRowOrColumnBlendsEachPixelOnce) {
    // A single row, a single column and a single pixel: here opposite sides of the frame coincide,
    // and drawing all four sides would blend the same pixels again, giving about 191 in place of
    // 127.
    const CRect frames[] = {CRect(0, 0, 3, 1), CRect(1, 0, 1, 3), CRect(2, 2, 1, 1)};
    for (const CRect& frame : frames) {
        P<CDIBDraw> draw = makeDraw(4, 3, kRed, 0.5);
        P<IRGBAImage> image = draw->getRGBAImage();
        draw->frameRect(frame);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(pixelValue(image, x, y), isInside(frame, x, y) ? kHalfRed : kOpaqueBlack)
                    << frame.x << "," << frame.y << " " << frame.width << "x" << frame.height << " at " << x << ","
                    << y;
        draw->frameRect(CRect(0, 1, 0, 2));
        EXPECT_EQ(countPixelsOtherThan(image, kOpaqueBlack), frame.width * frame.height)
            << "an empty rectangle frames nothing";
    }
}

TEST(CDIBDraw, FillEllipseDirectAndBlendedThroughTheTemporaryDrawing) {
    P<CDIBDraw> draw = makeDraw(20, 20);
    P<IRGBAImage> image = draw->getRGBAImage();
    draw->fillEllipse(CRect(0, 0, 20, 20));
    EXPECT_EQ(pixelValue(image, 10, 10), kOpaqueRed);
    EXPECT_EQ(pixelValue(image, 0, 0), kOpaqueBlack);
    EXPECT_TRUE(allOpaque(image));

    P<CDIBDraw> blended = makeDraw(20, 20, kRed, 0.5);
    P<IRGBAImage> blendedImage = blended->getRGBAImage();
    blended->fillEllipse(CRect(0, 0, 20, 20));
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            int expected = pixelValue(image, x, y) == kOpaqueRed ? 127 : 0;
            EXPECT_NEAR(red(blendedImage, x, y), expected, 1) << x << "," << y;
            // Red over black has no blue. Any blue here would be the temporary drawing's key
            // colour leaking into the result.
            EXPECT_EQ(pixelOf(blendedImage, x, y)[0], 0);
        }
    EXPECT_TRUE(allOpaque(blendedImage));
    // The second one is drawn into a temporary drawing that is opaque again, over a fresh key.
    blended->fillEllipse(CRect(0, 0, 20, 20));
    // A second blend at one half: 127 + (255 - 127) / 2 = 191. The corner, outside the ellipse
    // both times, must still be black.
    EXPECT_NEAR(red(blendedImage, 10, 10), 191, 1);
    EXPECT_EQ(red(blendedImage, 0, 0), 0);
}

TEST(CDIBDraw, BlendedShapesFollowTheOriginAndTheClip) {
    P<CDIBDraw> draw = makeDraw(20, 20, kRed, 0.5);
    P<IRGBAImage> image = draw->getRGBAImage();
    draw->offsetOrigin(CPoint(5, 5));
    // The clip is relative to the origin, so it covers device columns 5 to 9. The ellipse moves to
    // device (0, 0) with a size of 20 x 20, so at row 10 it would fill columns 7 to 12 if the clip
    // did not stop it.
    draw->pushClip(CRect(0, 0, 5, 20));
    draw->fillEllipse(CRect(-5, -5, 20, 20));
    EXPECT_NEAR(red(image, 7, 10), 127, 1);
    EXPECT_EQ(red(image, 12, 10), 0) << "right of the clip";
    EXPECT_EQ(red(image, 10, 10), 0) << "the clip ends at device x 10";
    EXPECT_NEAR(red(image, 9, 10), 127, 1);
}

TEST(CDIBDraw, DrawEllipseDirectAndBlended) {
    P<CDIBDraw> draw = makeDraw(21, 21);
    P<IRGBAImage> image = draw->getRGBAImage();
    // An odd size gives the ellipse a middle column, 10, where the outline touches row 0.
    draw->drawEllipse(CRect(0, 0, 21, 21), 1);
    EXPECT_EQ(pixelValue(image, 10, 10), kOpaqueBlack);
    EXPECT_EQ(pixelValue(image, 10, 0), kOpaqueRed);
    EXPECT_TRUE(allOpaque(image));

    P<CDIBDraw> blended = makeDraw(21, 21, kRed, 0.5);
    P<IRGBAImage> blendedImage = blended->getRGBAImage();
    blended->drawEllipse(CRect(0, 0, 21, 21), 1);
    for (int y = 0; y < 21; ++y)
        for (int x = 0; x < 21; ++x)
            EXPECT_NEAR(red(blendedImage, x, y), pixelValue(image, x, y) == kOpaqueRed ? 127 : 0, 1) << x << "," << y;
}

TEST(CDIBDraw, WidePenOutlinesKeepEveryPixelOpaque) {
    // A wide pen is centred on the bounding rectangle and reaches outside it.
    P<CDIBDraw> draw = makeDraw(40, 40);
    P<IRGBAImage> image = draw->getRGBAImage();
    // A pen 9 wide reaches about 4 pixels to each side of the edge at row 10, so (20, 7) is
    // painted. Alpha repaired inside the rectangle alone would leave the pixels outside it at 0,
    // which allOpaque would find.
    draw->drawEllipse(CRect(10, 10, 20, 20), 9);
    EXPECT_EQ(red(image, 20, 7), 255) << "the pen reaches above the rectangle";
    EXPECT_TRUE(allOpaque(image));

    P<CDIBDraw> blended = makeDraw(40, 40, kRed, 0.5);
    P<IRGBAImage> blendedImage = blended->getRGBAImage();
    blended->drawEllipse(CRect(10, 10, 20, 20), 9);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            EXPECT_NEAR(red(blendedImage, x, y), red(image, x, y) == 255 ? 127 : 0, 1) << x << "," << y;
}

// The coverage that white text leaves on black, drawn directly.
std::vector<int> directCoverage(IFont* font, const CPoint& at, const String& text, int width, int height) {
    P<CDIBDraw> draw = makeDraw(width, height, kWhite);
    draw->setFont(font);
    draw->drawText(at, text);
    // Stored row by row, so callers find pixel (x, y) at y * width + x. White over black leaves
    // the coverage itself in the red byte: 0 for none, 255 for full.
    std::vector<int> coverage;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            coverage.push_back(red(draw->getRGBAImage(), x, y));
    return coverage;
}

TEST(CDIBDraw, DrawTextDirectAndBlendedLeaveTheSameCoverage) {
    P<IFont> font = makeFont(24);
    const int width = 120;
    const int height = 40;
    std::vector<int> coverage = directCoverage(font, CPoint(4, 4), "Wavy fog", width, height);
    int touched = 0;
    for (int c : coverage)
        touched += c != 0;
    // Guards the comparison below: if no glyph were drawn, two black images would agree and prove
    // nothing.
    ASSERT_GT(touched, 50);

    P<CDIBDraw> blended = makeDraw(width, height, kWhite, 0.5);
    blended->setFont(font);
    blended->drawText(CPoint(4, 4), "Wavy fog");
    P<IRGBAImage> image = blended->getRGBAImage();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            int c = coverage[y * width + x];
            if (c == 0) {
                EXPECT_EQ(pixelValue(image, x, y), kOpaqueBlack) << x << "," << y;
            } else {
                // Half of the direct coverage. The tolerance of 2 allows for the integer division
                // here and for the rounding in measuring the coverage and then blending it.
                EXPECT_NEAR(red(image, x, y), c / 2, 2) << x << "," << y;
                EXPECT_EQ(pixelOf(image, x, y)[0], pixelOf(image, x, y)[2]) << "white stays grey";
            }
        }
    EXPECT_TRUE(allOpaque(image));
}

TEST(CDIBDraw, BlendedTextInRedMeasuresCoverageOnItsKeyColour) {
    P<IFont> font = makeFont(24);
    std::vector<int> coverage = directCoverage(font, CPoint(2, 2), "Sing", 80, 40);
    P<CDIBDraw> blended = makeDraw(80, 40, kRed, 0.75);
    blended->setFont(font);
    blended->drawText(CPoint(2, 2), "Sing");
    P<IRGBAImage> image = blended->getRGBAImage();
    // GDI blends glyph edges over a coloured key with its own gamma, so only full coverage and its
    // absence compare exactly with the coverage on black.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 80; ++x) {
            // At opacity 0.75 full coverage gives 255 x 0.75 = 191.25, so 191 is expected there
            // and 192 is the limit for the edges.
            int c = coverage[y * 80 + x];
            if (c == 0)
                EXPECT_EQ(pixelValue(image, x, y), kOpaqueBlack) << x << "," << y;
            else if (c == 255)
                EXPECT_NEAR(red(image, x, y), 191, 1) << x << "," << y;
            else
                EXPECT_TRUE(red(image, x, y) > 0 && red(image, x, y) <= 192) << x << "," << y;
            // Red text over black leaves green and blue at 0 whatever the coverage, so the key
            // colour must not show through, not even at soft glyph edges.
            EXPECT_EQ(pixelOf(image, x, y)[0], 0);
            EXPECT_EQ(pixelOf(image, x, y)[1], 0);
        }
}

TEST(CDIBDraw, AlphaRepairAfterTextCoversItsOverhang) {
    P<IFont> font = makeFont(40, IFont::kItalic);
    P<CDIBDraw> draw = makeDraw(200, 80);
    draw->setFont(font);
    P<IRGBAImage> image = draw->getRGBAImage();
    // Alpha bytes GDI did not clear would pass unseen; clear all of them and keep the flag.
    image->setAlpha(0.0);
    image->setOpaque(true);
    const CPoint at(40, 10);
    draw->drawText(at, "fff");
    CSize extent = draw->getTextExtent("fff");
    int outside = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 200; ++x) {
            if (red(image, x, y) == 0)
                continue;
            EXPECT_EQ(alpha(image, x, y), 255) << x << "," << y;
            // The condition adds 0 or 1, so this counts drawn pixels outside the advance box. At
            // least one is needed, or the alpha check above would say nothing about overhang.
            outside += x < at.x || x >= at.x + extent.width || y < at.y || y >= at.y + extent.height;
        }
    EXPECT_GT(outside, 0) << "the italic strokes should reach past the advance box";
}

TEST(CDIBDraw, DrawTextAlignedDirectAndBlendedPlaceTheLineLikeDrawText) {
    P<IFont> font = makeFont(20);
    for (double opacity : {1.0, 0.5}) {
        P<CDIBDraw> aligned = makeDraw(150, 60, kRed, opacity);
        aligned->setFont(font);
        aligned->drawTextAligned(CRect(10, 5, 120, 50), "Mid", 0.5, 0.5, true);
        CSize extent = aligned->getTextExtent("Mid");
        P<CDIBDraw> placed = makeDraw(150, 60, kRed, opacity);
        placed->setFont(font);
        placed->drawText(CPoint(10 + (120 - extent.width) / 2, 5 + (50 - extent.height) / 2), "Mid");
        EXPECT_EQ(
            std::memcmp(aligned->getRGBAImage()->getFirstRow(), placed->getRGBAImage()->getFirstRow(), 150 * 60 * 4), 0)
            << "opacity " << opacity;
        // Keeps two blank images from passing as equal.
        EXPECT_EQ(countPixelsOtherThan(aligned->getRGBAImage(), kOpaqueBlack) > 0, true);
    }
}

// A 10 x 10 image whose pixel (x, y) has blue x, green y, red 200.
P<CRGBAImage> makeCoordinateImage(int size, uint8_t alphaByte) {
    // The image is flagged opaque for alpha 255 alone, so a lower value makes drawImage blend it.
    // The coordinates fit their bytes up to a size of 256.
    P<CRGBAImage> image = makeDibImage(size, size, 0, alphaByte == 255);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            setPixelValue(image, x, y, uint32_t(x) | uint32_t(y) << 8 | 200u << 16 | uint32_t(alphaByte) << 24);
    return image;
}

TEST(CDIBDraw, DrawImageDirectCopiesAndBlendedBlends) {
    P<CRGBAImage> source = makeDibImage(3, 3, 0xFF204060, true);
    P<CDIBDraw> draw = makeDraw(8, 8);
    P<IRGBAImage> image = draw->getRGBAImage();
    draw->drawImage(CPoint(1, 1), source, nullptr, false);
    EXPECT_EQ(pixelValue(image, 1, 1), 0xFF204060u);
    EXPECT_EQ(pixelValue(image, 3, 3), 0xFF204060u);
    EXPECT_EQ(countPixelsOtherThan(image, kOpaqueBlack), 9);

    // Covers the surface with red first, so that the blend below has something other than black to
    // mix with.
    draw->fillRect(CRect(0, 0, 8, 8));
    draw->setOpacity(0.5);
    draw->drawImage(CPoint(0, 0), source, nullptr, false);
    // Half the source over red: blue 0x60 / 2 = 48, green 0x40 / 2 = 32 and red (32 + 255) / 2 =
    // 143.
    const uint8_t* p = pixelOf(image, 0, 0);
    EXPECT_NEAR(p[0], 0x60 / 2, 1);
    EXPECT_NEAR(p[1], 0x40 / 2, 1);
    EXPECT_NEAR(p[2], (0x20 + 255) / 2, 1);
    EXPECT_EQ(p[3], 255);

    // A source flagged opaque whose alpha bytes say otherwise shows which path ran: a copy takes
    // its bytes as they are, a blend weighs them by their alpha.
    P<CRGBAImage> clear = makeDibImage(1, 1, 0x00204060, true);
    draw->setOpacity(1.0);
    draw->drawImage(CPoint(6, 6), clear, nullptr, false);
    EXPECT_EQ(pixelValue(image, 6, 6), 0x00204060u);
    // Any opacity below 1 has to blend, even one so close that 0.999 x 255 = 254.7 rounds to full
    // strength. The source's alpha of 0 then gives it no weight and the red underneath stays.
    draw->setOpacity(0.999);
    draw->drawImage(CPoint(5, 5), clear, nullptr, false);
    EXPECT_EQ(pixelValue(image, 5, 5), kOpaqueRed);
}

TEST(CDIBDraw, DrawImageOfATranslucentImageBlendsByItsAlpha) {
    P<CDIBDraw> draw = makeDraw(4, 4);
    // The drawing's opacity is 1.0, so it is the image's own flag that asks for a blend. Alpha
    // 0x80 is 128, so red over black comes to 255 x 128 / 255 = 128.
    draw->drawImage(CPoint(0, 0), makeDibImage(2, 2, 0x80FF0000, false), nullptr, false);
    EXPECT_NEAR(red(draw->getRGBAImage(), 0, 0), 128, 1);
    EXPECT_EQ(alpha(draw->getRGBAImage(), 0, 0), 255);
}

TEST(CDIBDraw, DrawImageIsClippedToTheTargetAndTheSource) {
    P<CRGBAImage> source = makeCoordinateImage(10, 255);
    P<CDIBDraw> draw = makeDraw(100, 100);
    P<IRGBAImage> image = draw->getRGBAImage();
    draw->drawImage(CPoint(-5, -5), source, nullptr, false);
    EXPECT_EQ(pixelValue(image, 0, 0), pixelValue(source, 5, 5));
    EXPECT_EQ(pixelValue(image, 4, 4), pixelValue(source, 9, 9));
    EXPECT_EQ(pixelValue(image, 5, 5), kOpaqueBlack);
    // Source pixels 5 to 9 in both directions remain, 5 x 5 = 25. Each has red 200, so even source
    // pixel (0, 0) differs from black and the count is exact.
    EXPECT_EQ(countPixelsOtherThan(image, kOpaqueBlack), 25);

    // A source rectangle that reaches past the image reads only the image's pixels, in place.
    P<CDIBDraw> second = makeDraw(30, 30);
    // Three columns and rows lie before the image, so source pixel (0, 0) must land at 10 + 3 = 13
    // and (9, 9) at 22. Cutting the source without moving the target would shift the picture to
    // (10, 10).
    CRect wide(-3, -3, 20, 20);
    second->drawImage(CPoint(10, 10), source, &wide, false);
    EXPECT_EQ(pixelValue(second->getRGBAImage(), 13, 13), pixelValue(source, 0, 0));
    EXPECT_EQ(pixelValue(second->getRGBAImage(), 22, 22), pixelValue(source, 9, 9));
    EXPECT_EQ(countPixelsOtherThan(second->getRGBAImage(), kOpaqueBlack), 100);

    // Shares no pixel with the source. This call and the two far-off ones after it must leave the
    // count at 100, in the direct and in the blended path.
    CRect beyond(50, 50, 5, 5);
    second->drawImage(CPoint(0, 0), source, &beyond, false);
    second->drawImage(CPoint(2000000000, 0), source, nullptr, false);
    second->setOpacity(0.5);
    second->drawImage(CPoint(-2000000000, -2000000000), source, &wide, false);
    EXPECT_EQ(countPixelsOtherThan(second->getRGBAImage(), kOpaqueBlack), 100);
}

TEST(CDIBDraw, DrawImageScaledToTheSameSizeIsDrawImage) {
    P<CRGBAImage> source = makeCoordinateImage(10, 180);
    CRect part(2, 3, 6, 5);
    P<CDIBDraw> scaled = makeDraw(20, 20, kRed, 0.7);
    // The target has the 6 x 5 size of the source part, so there is nothing to interpolate. Alpha
    // 180 and opacity 0.7 give uneven weights, so a different rounding in either call would show
    // in the byte comparison.
    scaled->drawImageScaled(CRect(4, 4, 6, 5), source, &part, false);
    P<CDIBDraw> plain = makeDraw(20, 20, kRed, 0.7);
    plain->drawImage(CPoint(4, 4), source, &part, false);
    EXPECT_EQ(std::memcmp(scaled->getRGBAImage()->getFirstRow(), plain->getRGBAImage()->getFirstRow(), 20 * 20 * 4), 0);
}

TEST(CDIBDraw, DrawImageScaledDirectAndBlended) {
    P<CRGBAImage> source = makeDibImage(2, 2, 0xFF00FF00, true);
    P<CDIBDraw> draw = makeDraw(8, 8);
    draw->drawImageScaled(CRect(2, 2, 4, 4), source, nullptr, false);
    P<IRGBAImage> image = draw->getRGBAImage();
    for (int y = 2; y < 6; ++y)
        for (int x = 2; x < 6; ++x)
            EXPECT_EQ(pixelValue(image, x, y), 0xFF00FF00u) << x << "," << y;
    EXPECT_EQ(countPixelsOtherThan(image, kOpaqueBlack), 16);

    draw->setOpacity(0.5);
    draw->drawImageScaled(CRect(0, 0, 8, 8), source, nullptr, false);
    EXPECT_NEAR(pixelOf(image, 0, 0)[1], 127, 1);
    // Pixel (3, 3) was green already, and green blended over green stays at 255; (0, 0) was black
    // and ends near 127.
    EXPECT_NEAR(pixelOf(image, 3, 3)[1], 255, 1);
}

TEST(CDIBDraw, DrawImageScaledReadsAndWritesOnlyInsideBothImages) {
    P<CRGBAImage> source = makeDibImage(10, 10, 0xFFFFFFFF, true);
    P<CDIBDraw> draw = makeDraw(20, 20);
    draw->offsetOrigin(CPoint(3, 3));
    // With the origin at 3 the target covers device columns and rows -10 to 29, wider than the
    // drawing on each side, so every pixel must turn white.
    draw->drawImageScaled(CRect(-13, -13, 40, 40), source, nullptr, false);
    EXPECT_EQ(countPixelsOtherThan(draw->getRGBAImage(), 0xFFFFFFFF), 0);

    // Half of this source lies left of the image: only the right half of the target shows pixels.
    P<CDIBDraw> half = makeDraw(20, 20);
    // Source columns -10 to 9 spread over 20 target columns, one for one, so target column 10
    // shows source column 0. Column 5 would need source column -5 and stays black.
    CRect leftOutside(-10, 0, 20, 10);
    half->drawImageScaled(CRect(0, 0, 20, 20), source, &leftOutside, false);
    P<IRGBAImage> image = half->getRGBAImage();
    EXPECT_EQ(pixelValue(image, 5, 10), kOpaqueBlack);
    EXPECT_EQ(pixelValue(image, 15, 10), 0xFFFFFFFFu);
    half->drawImageScaled(CRect(0, 0, 20, 20), source, &leftOutside, false);
    // A target without width must be accepted as nothing to draw; the call has only to return.
    half->drawImageScaled(CRect(0, 0, 0, 20), source, nullptr, false);
}

TEST(CDIBDraw, DrawIconDirectRepairsAlphaAndBlendedDrawsAtFullStrength) {
    P<IIcon> icon = New<kavu::win32::CIcon>(test::makeColourIcon(4, 4, 0xFFFF0000), true);
    P<CDIBDraw> draw = makeDraw(8, 8);
    draw->drawIcon(CPoint(2, 2), icon);
    P<IRGBAImage> image = draw->getRGBAImage();
    EXPECT_EQ(pixelValue(image, 2, 2), kOpaqueRed);
    EXPECT_EQ(pixelValue(image, 5, 5), kOpaqueRed);
    EXPECT_EQ(pixelValue(image, 6, 6), kOpaqueBlack);
    EXPECT_TRUE(allOpaque(image));

    P<CDIBDraw> blended = makeDraw(8, 8, kRed, 0.5);
    blended->drawIcon(CPoint(0, 0), icon);
    // Icons ignore the drawing's opacity: a blended icon would read about 127 here, not 255.
    EXPECT_EQ(red(blended->getRGBAImage(), 1, 1), 255);
    EXPECT_EQ(red(blended->getRGBAImage(), 6, 6), 0);
}

TEST(CDIBDraw, LeavesNoGdiObjectBehind) {
    P<IFont> font = makeFont(14);
    P<IFont> italic = makeFont(14, IFont::kItalic);
    P<IIcon> icon = New<kavu::win32::CIcon>(test::makeColourIcon(4, 4, 0xFF00FF00), true);
    P<CRGBAImage> source = makeDibImage(4, 4, 0x80FFFFFF, false);
    // Warm-up: whatever GDI or the runtime makes once for the process is not a leak.
    {
        P<CDIBDraw> draw = makeDraw(64, 32, kRed, 0.5);
        draw->setFont(font);
        draw->drawText(CPoint(1, 1), "x");
    }
    // Measured after the fonts, the icon and the source image exist. They live past the second
    // measurement, so they count the same in both.
    long before = test::gdiObjectMeasure();
    {
        // Declared inside the scope so that the last drawing is released before the count is taken
        // again.
        P<CDIBDraw> draw;
        // So many rounds make even one object lost per round stand out, since 10,000 is also the
        // usual limit of GDI handles for a process.
        for (int i = 0; i < 10000; ++i) {
            // Twenty drawings are made, each releasing the one before. Their fonts run from size
            // 12 to 31 and are held by the drawing alone, so setting the next font has to let go
            // of them.
            if (i % 500 == 0) {
                draw = makeDraw(64, 32);
                draw->setFont(makeFont(12 + i / 500));
            }
            // The product wraps in unsigned arithmetic and the mask keeps the 24 bits of a
            // COLORREF. The multiplier is odd, so no colour repeats within the loop, and a pen or
            // brush made for one round cannot serve the next.
            draw->setTextColor(uint32_t(i * 2654435761u) & 0xFFFFFF);
            // Even rounds go through the blended path with its temporary drawing, odd ones through
            // the direct path.
            draw->setOpacity(i % 2 ? 1.0 : 0.6);
            draw->setFont(i % 3 ? font : italic);
            draw->pushClip(CRect(i % 7, 0, 50, 30));
            draw->drawText(CPoint(i % 20, 2), "Leak?");
            draw->drawTextAligned(CRect(0, 0, 64, 32), "ok", 0.5, 0.5, i % 4 == 0);
            draw->fillRect(CRect(1, 1, 5, 5));
            draw->frameRect(CRect(2, 2, 9, 9));
            draw->drawLine(CPoint(0, 0), CPoint(30, 20));
            draw->drawEllipse(CRect(3, 3, 20, 12), 1 + i % 3);
            draw->fillEllipse(CRect(10, 5, 12, 12));
            draw->setPixel(CPoint(i % 64, 5));
            draw->drawIcon(CPoint(40, 20), icon);
            draw->drawImage(CPoint(50, 2), source, nullptr, false);
            draw->drawImageScaled(CRect(50, 10, 8, 8), source, nullptr, false);
            // Taken while the clip is pushed. The clip is popped, brought back by setState and
            // popped again, so the state is replaced while it differs from the saved one, and a
            // round ends without its own clip.
            P<IDrawState> state = draw->getState();
            draw->popClip();
            draw->setState(state);
            draw->popClip();
        }
    }
    EXPECT_EQ(test::gdiObjectMeasure(), before);
}

TEST(CDIBDraw, RejectsArgumentsOfTheWrongKind) {
    // A valid IIcon that is not the CIcon the drawing works with. It separates the two failures
    // below: a foreign class gives a cast error, a null pointer an argument error.
    class COtherIcon : public CObject, public virtual IIcon {
    public:
        CSize getSize() const override { return CSize(1, 1); }
    };
    P<CDIBDraw> draw = makeDraw(4, 4);
    EXPECT_THROW(draw->drawIcon(CPoint(0, 0), New<COtherIcon>()), CCastError);
    EXPECT_THROW(draw->drawIcon(CPoint(0, 0), nullptr), CInvalidArgError);
    EXPECT_THROW(draw->drawImage(CPoint(0, 0), nullptr, nullptr, false), CInvalidArgError);
    EXPECT_THROW(draw->drawImageScaled(CRect(0, 0, 2, 2), nullptr, nullptr, false), CInvalidArgError);
}

TEST(CDIBDraw, FlushChangesNothing) {
    P<CDIBDraw> draw = makeDraw(4, 4, kRed, 0.5);
    draw->fillRect(CRect(0, 0, 2, 2));
    // The bytes are copied because the drawing goes on writing to the same memory; a kept pointer
    // would compare the image with itself. The size is 4 x 4 pixels x 4 bytes = 64.
    std::vector<uint8_t> before(draw->getRGBAImage()->getFirstRow(), draw->getRGBAImage()->getFirstRow() + 64);
    draw->flush();
    EXPECT_EQ(std::memcmp(before.data(), draw->getRGBAImage()->getFirstRow(), 64), 0);
    EXPECT_EQ(draw->getOpacity(), 0.5);
    EXPECT_EQ(draw->getClip(), CRect(0, 0, 4, 4));
}

}  // namespace
}  // namespace win32
}  // namespace gui
}  // namespace kavu
