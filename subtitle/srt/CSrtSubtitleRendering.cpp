// The drawing half of CSrtSubtitle: its text becomes a picture through the GDI drawing classes.
//
// The text is drawn once, in red on opaque black, and its red level becomes the picture's alpha. Only
// the rows of the text block (with a line height of room above and below for glyphs that reach out of
// their line) are drawn with GDI: every other row of a full-frame drawing stays black, which gives the
// picture alpha 0 there, so those rows are written directly. The drawing surface and the picture's
// pixels come from shared pools, so that a new subtitle of the size in use needs no fresh memory.
#include "subtitle/srt/CSrtSubtitle.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#if defined(__i386__) || defined(__x86_64__)
#include <emmintrin.h>
#define TARVELO_PICTURE_ROWS_WITH_SSE2 1
#endif

#include "core/errors/CInvalidArgError.h"
#include "core/object/New.h"
#include "core/values/CRect.h"
#include "core/values/CSize.h"
#include "gui/CRGBAImage.h"
#include "gui/CRGBAPixelFormat.h"
#include "gui/CTextTools.h"
#include "gui/win32/CDIBDraw.h"
#include "gui/win32/CFontFactory.h"
#include "gui/win32/RectMath.h"
#include "subtitle/CDrawSurfacePool.h"
#include "subtitle/CPixelBufferPool.h"
#include "subtitle/CSubtitlePicture.h"

namespace subtitle {
namespace srt {

namespace {

const wchar_t kFontName[] = L"Segoe UI";
const int kFontSize = 36;
const int kFontResolution = 96;
// Red on black: the red level that the glyphs leave is their coverage.
const uint32_t kCoverageColour = 0xFFFF0000;
const double kHAlign = 0.5;
const double kVAlign = 0.8;

// One row of the picture from a row of the coverage drawing: each pixel is the colour (its bytes red,
// green, blue in rgb's low three bytes) with the coverage pixel's red as alpha. Red is byte 2 of the
// DIB layout (blue, green, red, alpha in memory), bits 16 to 23 of a pixel read as a 32-bit value on
// x86, which is little-endian.
void pictureRowScalar(const uint8_t* coverage, uint8_t* target, int width, uint32_t rgb) {
    for (int x = 0; x < width; ++x, coverage += 4, target += 4) {
        uint32_t pixel;
        std::memcpy(&pixel, coverage, 4);
        pixel = rgb | (pixel & 0x00FF0000u) << 8;
        std::memcpy(target, &pixel, 4);
    }
}

#ifdef TARVELO_PICTURE_ROWS_WITH_SSE2
// Four pixels at a time. The library is built for any x86, so this is compiled for SSE2 on its own
// and used only where the processor has it.
bool processorHasSse2() {
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("sse2") != 0;
    }();
    return has;
}

__attribute__((target("sse2"))) void pictureRowSse2(const uint8_t* coverage, uint8_t* target, int width, uint32_t rgb) {
    const __m128i red = _mm_set1_epi32(0x00FF0000);
    const __m128i colour = _mm_set1_epi32(static_cast<int>(rgb));
    int x = 0;
    for (; x + 4 <= width; x += 4) {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(coverage + 4 * x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(target + 4 * x),
                         _mm_or_si128(colour, _mm_slli_epi32(_mm_and_si128(pixels, red), 8)));
    }
    pictureRowScalar(coverage + 4 * x, target + 4 * x, width - x, rgb);
}
#endif

void pictureRow(const uint8_t* coverage, uint8_t* target, int width, uint32_t rgb) {
#ifdef TARVELO_PICTURE_ROWS_WITH_SSE2
    if (processorHasSse2()) {
        pictureRowSse2(coverage, target, width, rgb);
        return;
    }
#endif
    pictureRowScalar(coverage, target, width, rgb);
}

// Made for 96 dots per inch whatever the screen has, so that a video's pictures do not depend on the
// machine that renders them.
kavu::P<kavu::gui::IFont> makeFont() {
    return kavu::gui::win32::CFontFactory().createFontAtResolution(kavu::String(kFontName), kFontSize, 0,
                                                                   kavu::gui::IFont::kDefaultQuality, kFontResolution);
}

// Gives a surface the font and the text colour: the colour's red, green and blue (alpha dropped) in
// the Windows layout, red in the low byte.
void prepareSurface(kavu::gui::win32::CDIBDraw* surface, kavu::gui::IFont* font, uint32_t colour) {
    const uint32_t red = (colour >> 16) & 0xFF;
    const uint32_t green = (colour >> 8) & 0xFF;
    const uint32_t blue = colour & 0xFF;
    surface->setTextColor(red | green << 8 | blue << 16);
    surface->setFont(font);
}

// A new surface for rows of a frame of the given width, opaque black, with the font and the colour.
kavu::P<kavu::gui::win32::CDIBDraw> makeSurface(kavu::gui::IFont* font, uint32_t colour, int width, int rows) {
    kavu::P<kavu::gui::win32::CDIBDraw> surface = kavu::New<kavu::gui::win32::CDIBDraw>(kavu::CSize(width, rows));
    prepareSurface(surface.get(), font, colour);
    return surface;
}

// A surface from the shared pool whose first rows rows are opaque black, with the font and the colour.
// Only its red level is read, so the alpha that GDI leaves needs no repair, and the bounds of what it
// draws from here on tell which columns it inked.
kavu::P<kavu::gui::win32::CDIBDraw> takeSurface(kavu::gui::IFont* font, uint32_t colour, int width, int rows) {
    kavu::P<kavu::gui::win32::CDIBDraw> surface = CDrawSurfacePool::shared().take(width, rows);
    prepareSurface(surface.get(), font, colour);
    surface->setAlphaRepair(false);
    surface->takeDirectBounds();
    return surface;
}

// Draws the text of a width x height frame into a surface that holds the frame's rows from top on:
// the frame's rectangle moved up by top, so every line lands where it would in the whole frame and
// GDI leaves out what falls outside the surface.
void drawFrameText(kavu::gui::win32::CDIBDraw* surface, const kavu::String& text, int width, int height, int top) {
    kavu::P<kavu::gui::CTextTools> tools = kavu::New<kavu::gui::CTextTools>(surface);
    tools->drawText(surface, kavu::CRect(0, -top, width, height), text, nullptr, 1.0, kHAlign, kVAlign, false);
    surface->flush();
}

// Where the text tools put a laid-out text in a frame: the block's top and height, and the margin of a
// line height above and below it within which glyphs that reach out of their lines stay.
struct Placement {
    int64_t blockTop;
    int64_t blockHeight;
    int64_t margin;
};

Placement placeText(kavu::gui::CTextTools* tools, const kavu::gui::CTextTools::Layout& layout, kavu::gui::IFont* font,
                    int height) {
    int blockHeight = 0;
    tools->measureLayout(layout, nullptr, 1.0, &blockHeight);
    return {static_cast<int>((height - blockHeight) * kVAlign), blockHeight,
            font->getAscent() + font->getDescent() + font->getExternalLeading()};
}

// The rows of the frame that the text may ink: the block and its margins, within the frame.
void textBand(const Placement& placement, int height, int& top, int& rows) {
    const int64_t first = std::min<int64_t>(std::max<int64_t>(0, placement.blockTop - placement.margin), height);
    const int64_t end = std::min<int64_t>(height, placement.blockTop + placement.blockHeight + placement.margin);
    top = static_cast<int>(first);
    rows = static_cast<int>(std::max<int64_t>(0, end - first));
}

// Draws the lines of a layout for a width x height frame that can ink the frame's rows from top to
// top + rows into a surface that holds those rows, each where drawFrameText would draw it: the text's
// block stands where the text tools place it, and the lines are drawn from the first one that can
// reach the surface down to the last one, so that a text much taller than the frame does not have
// all of its lines drawn outside the surface.
void drawFrameLines(kavu::gui::win32::CDIBDraw* surface, const kavu::gui::CTextTools::Layout& layout,
                    const Placement& placement, int width, int top, int rows) {
    // Each line goes where the text tools' drawLayout puts it, centred by the width that the layout
    // measured it at, without measuring it once more; the tops count in an int from the first line
    // drawn on, as there.
    int64_t lineTop = placement.blockTop;
    bool drawing = false;
    int y = 0;
    for (const kavu::gui::CTextTools::LayoutLine& line : layout.lines) {
        const int advance = kavu::gui::CTextTools::lineAdvance(line.ascent, line.descent, 1.0);
        if (lineTop - placement.margin >= top + rows)
            break;
        if (lineTop + advance + placement.margin > top) {
            if (!drawing)
                y = static_cast<int>(lineTop - top);
            drawing = true;
            const int x = kavu::gui::win32::saturate(int64_t(double(width - line.width) * kHAlign));
            surface->drawText(kavu::CPoint(x, y), line.text);
            y += advance;
        }
        lineTop += advance;
    }
    surface->flush();
}

// A first guess of the band's height, so that one surface both measures and, mostly, draws: the text's
// own lines and two lines of margin. Wrapped lines may need more.
int guessRows(kavu::gui::IFont* font, const kavu::String& text, int height) {
    int64_t lines = 3;
    kavu::IString::Position at = text->getPosition(0);
    while (lines <= height) {
        const unsigned int c = text->nextChar(at);
        if (c == 0)
            break;
        lines += c == L'\n';
    }
    const int64_t lineHeight = std::max(1, font->getAscent() + font->getDescent() + font->getExternalLeading());
    return static_cast<int>(std::min<int64_t>(height, lines * lineHeight));
}

// The pixels of a picture that the coverage drawing may have inked: rows [top, bottom) and columns
// [left, right) of the frame; empty when nothing was drawn.
struct Ink {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// A row of pixels of one value, written once and copied into the stretches of rows that take that
// value: a copy runs at the speed of memory, a pixel-by-pixel loop does not.
class PixelRun {
public:
    PixelRun(uint32_t value, int width) : m_pixels(static_cast<size_t>(width) * 4) {
        for (size_t at = 0; at < m_pixels.size(); at += 4)
            std::memcpy(&m_pixels[at], &value, 4);
    }

    // Pixels [from, to) of the row; nothing when to <= from.
    void fill(uint8_t* row, int from, int to) const {
        if (to > from)
            std::memcpy(row + 4 * static_cast<ptrdiff_t>(from), m_pixels.data(), 4 * static_cast<size_t>(to - from));
    }

private:
    std::vector<uint8_t> m_pixels;
};

// Makes the pixels of a surface within margin of bounds opaque black, as a new surface starts.
void blacken(kavu::gui::win32::CDIBDraw* surface, const kavu::CRect& bounds, int64_t margin) {
    if (bounds.width <= 0 || bounds.height <= 0)
        return;
    kavu::P<kavu::gui::IRGBAImage> image = surface->getRGBAImage();
    const kavu::CSize size = image->getSize();
    const int left = static_cast<int>(std::max<int64_t>(0, bounds.x - margin));
    const int right = static_cast<int>(std::min<int64_t>(size.width, int64_t(bounds.x) + bounds.width + margin));
    const int top = static_cast<int>(std::max<int64_t>(0, bounds.y - margin));
    const int bottom = static_cast<int>(std::min<int64_t>(size.height, int64_t(bounds.y) + bounds.height + margin));
    const PixelRun black(0xFF000000u, right - left);
    uint8_t* row = image->getFirstRow() + static_cast<ptrdiff_t>(top) * image->getStride();
    for (int y = top; y < bottom; ++y, row += image->getStride())
        black.fill(row, left, right);
}

// Writes the picture into a buffer: the colour at alpha 0 everywhere but in the ink, whose pixels come
// from the coverage drawing's rows (the first of them is the ink's top row). A buffer that still holds
// an earlier picture of the same size and colour has only that picture's ink and the new one written,
// since every other pixel already is what it must be.
void writePicture(CPixelBufferPool::CBuffer& buffer, int width, int height, uint32_t rgb, const Ink& ink,
                  const uint8_t* coverage, int coverageStride) {
    CPixelBufferPool::Contents& contents = buffer.contents();
    const bool reuse = contents.known && contents.width == width && contents.height == height && contents.fill == rgb;
    Ink old;
    if (reuse) {
        old.left = contents.left;
        old.top = contents.top;
        old.right = contents.right;
        old.bottom = contents.bottom;
    } else {
        // Nothing is known: the whole picture is written, as if all of it had been ink before.
        old = {0, 0, width, height};
    }
    contents.known = false;
    const int stride = width * 4;
    const PixelRun blank(rgb, width);
    // The rows of the old ink and of the new one; an empty range adds none.
    int first = height;
    int end = 0;
    for (const Ink* part : {static_cast<const Ink*>(&old), &ink}) {
        if (part->top < part->bottom && part->left < part->right) {
            first = std::min(first, part->top);
            end = std::max(end, part->bottom);
        }
    }
    uint8_t* row = buffer.data() + static_cast<ptrdiff_t>(first) * stride;
    for (int y = first; y < end; ++y, row += stride) {
        const bool inOld = y >= old.top && y < old.bottom;
        if (y >= ink.top && y < ink.bottom) {
            if (inOld) {
                blank.fill(row, old.left, std::min(old.right, ink.left));
                blank.fill(row, std::max(old.left, ink.right), old.right);
            }
            pictureRow(coverage + static_cast<ptrdiff_t>(y - ink.top) * coverageStride + 4 * ink.left,
                       row + 4 * ink.left, ink.right - ink.left, rgb);
        } else if (inOld) {
            blank.fill(row, old.left, old.right);
        }
    }
    contents = {true, width, height, rgb, ink.left, ink.top, ink.right, ink.bottom};
}

}  // namespace

kavu::P<kavu::gui::IRGBAImage> CSrtSubtitle::drawTextImage(kavu::gui::IFont* font, uint32_t colour, int width,
                                                           int height) const {
    kavu::P<kavu::gui::win32::CDIBDraw> surface = makeSurface(font, colour, width, height);
    drawFrameText(surface.get(), getText(), width, height, 0);
    return surface->getRGBAImage();
}

kavu::P<ISubtitlePicture> CSrtSubtitle::render(uint32_t colour, int width, int height) {
    // No drawing surface of such a size can be made, and a picture must fit a signed 32-bit count.
    if (width <= 0 || height <= 0 || static_cast<int64_t>(width) * height * 4 > INT32_MAX)
        throw kavu::CInvalidArgError(kavu::String("width x height"), kavu::String("CSrtSubtitle::render"), this);
    kavu::P<kavu::gui::IFont> font = CDrawSurfacePool::shared().font(&makeFont);
    const kavu::String text = getText();
    const int guessed = guessRows(font.get(), text, height);
    kavu::P<kavu::gui::win32::CDIBDraw> surface = takeSurface(font.get(), kCoverageColour, width, guessed);
    // Laid out once, on the surface that measures; a bigger surface for the band has the same font.
    kavu::gui::CTextTools::Layout layout;
    Placement placement = {};
    {
        kavu::P<kavu::gui::CTextTools> tools = kavu::New<kavu::gui::CTextTools>(surface.get());
        layout = tools->layOut(text, width);
        placement = placeText(tools.get(), layout, font.get(), height);
    }
    int top = 0;
    int rows = 0;
    textBand(placement, height, top, rows);
    if (rows > guessed) {
        // Only measured on: still black.
        CDrawSurfacePool::shared().giveBack(std::move(surface), true);
        surface = takeSurface(font.get(), kCoverageColour, width, rows);
    }
    font = nullptr;
    if (rows > 0)
        drawFrameLines(surface.get(), layout, placement, width, top, rows);
    // The columns that the drawing may have inked, with a line height of room on either side for
    // glyphs that reach out of the bounds GDI is told about: every other pixel of the band is black.
    const kavu::CRect direct = surface->takeDirectBounds();
    Ink ink;
    if (rows > 0 && direct.width > 0 && direct.height > 0) {
        ink.left = static_cast<int>(std::max<int64_t>(0, direct.x - placement.margin));
        ink.right = static_cast<int>(std::min<int64_t>(width, int64_t(direct.x) + direct.width + placement.margin));
        ink.top = top;
        ink.bottom = top + rows;
    }
    kavu::P<kavu::gui::IRGBAImage> coverage = surface->getRGBAImage();

    const int stride = width * 4;
    kavu::P<CPixelBufferPool::CBuffer> pixels = CPixelBufferPool::shared().take(stride * height);
    // The picture's bytes are red, green, blue, alpha, whatever the image's own layout says; one
    // 32-bit store per pixel (x86 is little-endian).
    const uint32_t rgb = ((colour >> 16) & 0xFF) | (colour & 0xFF00) | (colour & 0xFF) << 16;
    const kavu::gui::IRGBAImage* drawn = coverage.get();
    writePicture(*pixels, width, height, rgb, ink, drawn->getFirstRow(), drawn->getStride());
    coverage = nullptr;
    // Only the text tools' drawing touched it: colour and font are set anew by the next render, and
    // origin, clip and opacity are as they were made. What the drawing inked (with the same room to
    // spare) is made black again, which spares the next subtitle clearing the whole band.
    blacken(surface.get(), direct, placement.margin);
    CDrawSurfacePool::shared().giveBack(std::move(surface), true);

    const kavu::gui::CRGBAPixelFormat format = kavu::gui::CRGBAPixelFormat::rgbaLayout();
    kavu::P<kavu::gui::CRGBAImage> image =
        kavu::New<kavu::gui::CRGBAImage>(pixels->data(), kavu::CSize(width, height), &format, stride, false);
    image->setBufferOwner(pixels.get());
    return kavu::New<CSubtitlePicture>(image.get());
}

}  // namespace srt
}  // namespace subtitle
