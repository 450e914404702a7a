#include "gui/win32/CDIBDraw.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "core/errors/CInvalidArgError.h"
#include "core/object/Cast.h"
#include "core/object/New.h"
#include "core/win32/CScopedMemoryDC.h"
#include "core/win32/TScopedGdiObject.h"
#include "gui/CRGBAImage.h"
#include "gui/CRGBAPixelFormat.h"
#include "gui/CScalingImageScan.h"
#include "gui/PixelBlending.h"
#include "gui/win32/CWin32Bitmap.h"
#include "gui/win32/GdiObjectError.h"
#include "gui/win32/RectMath.h"

namespace kavu {
namespace gui {
namespace win32 {

using kavu::win32::CScopedMemoryDC;
using kavu::win32::CScopedSelectObject;
using kavu::win32::selectObject;
using kavu::win32::TScopedGdiObject;

namespace {

// Each channel pushed to the opposite end, so that it differs from the colour by at least 128.
uint32_t keyColourOf(uint32_t colour) {
    uint32_t key = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        if (((colour >> shift) & 0xFF) < 128)
            key |= 0xFFu << shift;
    }
    return key;
}

// The text colour at the effective alpha a, blended into pixels of the DIB layout. Over an opaque
// pixel each colour byte becomes c x a + old x (1 - a), cut toward zero, and the alpha stays; over a
// translucent one, straight-alpha "over": the alpha becomes a + old alpha x (1 - a) and the colour the
// two colours weighted by their shares of it, both rounded.
class CColourBlend {
public:
    CColourBlend(uint32_t colour, double alpha, double inverseAlpha)
        : m_scaled{double((colour >> 16) & 0xFF) * alpha, double((colour >> 8) & 0xFF) * alpha,
                   double(colour & 0xFF) * alpha},
          m_alpha(alpha),
          m_inverseAlpha(inverseAlpha) {}

    void into(uint8_t* pixel) const {
        if (pixel[3] == 255) {
            for (int channel = 0; channel < 3; ++channel)
                pixel[channel] = uint8_t(m_scaled[channel] + pixel[channel] * m_inverseAlpha);
            return;
        }
        double kept = double(pixel[3]) / 255.0 * m_inverseAlpha;
        double covered = m_alpha + kept;
        if (!(covered > 0.0))
            return;
        for (int channel = 0; channel < 3; ++channel)
            pixel[channel] = toByte((m_scaled[channel] + pixel[channel] * kept) / covered);
        pixel[3] = toByte(covered * 255.0);
    }

private:
    static uint8_t toByte(double value) { return value >= 254.5 ? 255 : uint8_t(value + 0.5); }

    double m_scaled[3];
    double m_alpha;
    double m_inverseAlpha;
};

// The smallest rectangle holding two rectangles within the image.
CRect boundsOfBoth(const CRect& a, const CRect& b) {
    const int left = std::min(a.x, b.x);
    const int top = std::min(a.y, b.y);
    const int right = std::max(a.x + a.width, b.x + b.width);
    const int bottom = std::max(a.y + a.height, b.y + b.height);
    return CRect(left, top, right - left, bottom - top);
}

}  // namespace

CDIBDraw::CDIBDraw(const CSize& size)
    : m_bitmap(), m_image(), m_width(0), m_height(0), m_temporary(), m_alphaRepair(true), m_directBounds(0, 0, 0, 0) {
    CRGBAPixelFormat format = CRGBAPixelFormat::dibLayout();
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = size.width;
    info.bmiHeader.biHeight = -size.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;

    CScopedMemoryDC dc(CreateCompatibleDC(nullptr));
    if (!dc)
        throw gdiObjectError("Memory Device Context");
    void* bits = nullptr;
    TScopedGdiObject<HBITMAP> section;
    // GDI refuses a zero or negative extent itself; the test spares it the call.
    if (size.width > 0 && size.height > 0)
        section.reset(CreateDIBSection(dc.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!section || !bits)
        throw gdiObjectError("DIBSection");
    CScopedSelectObject selection = selectObject(dc.get(), section.get());
    m_bitmap = New<CWin32Bitmap>(section.get());
    // The bitmap object owns the section from here on.
    section.detach();
    m_image = New<CRGBAImage>(static_cast<uint8_t*>(bits), size, &format, 0, false);
    m_image->fill(0, 1.0);
    m_image->setBufferOwner(m_bitmap);
    m_width = size.width;
    m_height = size.height;
    m_bitmapSelection = std::move(selection);
    attach(dc.detach(), nullptr, true);
}

// The scope objects select the bitmap out before the base releases the device context.
CDIBDraw::~CDIBDraw() = default;

P<IImage> CDIBDraw::getImage() const {
    return P<IImage>(m_image.get());
}

P<IRGBAImage> CDIBDraw::getRGBAImage() const {
    // Whoever takes the image reads its pixels: nothing GDI batched may still be on its way.
    GdiFlush();
    return m_image;
}

CRect CDIBDraw::getLogicalImageBounds() const {
    return CRect(-m_origin.x, -m_origin.y, m_width, m_height);
}

// Direct drawing and the alpha repair

bool CDIBDraw::canDrawDirect(const CRect&) {
    return m_image->isOpaque() && m_alphaByte == 255;
}

void CDIBDraw::finishDirect(const CRect& logicalBounds) {
    CRect r = moved(logicalBounds, m_origin.x, m_origin.y).intersect(CRect(0, 0, m_width, m_height));
    if (isEmpty(r))
        return;
    m_directBounds = isEmpty(m_directBounds) ? r : boundsOfBoth(m_directBounds, r);
    if (!m_alphaRepair)
        return;
    // GDI may batch its drawing; the pixels are read or written directly next.
    GdiFlush();
    // GDI clears the alpha bytes of what it draws into a 32-bit DIB.
    int stride = m_image->getStride();
    uint8_t* row = m_image->getFirstRow() + r.y * stride + r.x * 4;
    for (int y = 0; y < r.height; ++y, row += stride) {
        uint8_t* pixel = row + 3;
        for (int x = 0; x < r.width; ++x, pixel += 4)
            *pixel = 255;
    }
}

CRect CDIBDraw::takeDirectBounds() {
    GdiFlush();
    const CRect bounds = m_directBounds;
    m_directBounds = CRect(0, 0, 0, 0);
    return bounds;
}

// Per-pixel blending

void CDIBDraw::setPixelBlended(const CPoint& point) {
    // GDI may batch its drawing; the pixels are read or written directly next.
    GdiFlush();
    int64_t x = int64_t(m_origin.x) + point.x;
    int64_t y = int64_t(m_origin.y) + point.y;
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return;
    const CRect& clip = m_currentClip;
    if (x < clip.x || y < clip.y || x >= int64_t(clip.x) + clip.width || y >= int64_t(clip.y) + clip.height)
        return;
    uint8_t* pixel = m_image->getFirstRow() + y * m_image->getStride() + x * 4;
    CColourBlend(m_textColor, m_alpha, m_inverseAlpha).into(pixel);
}

void CDIBDraw::drawLineBlended(const CPoint& from, const CPoint& to) {
    int64_t dx = int64_t(to.x) - from.x;
    int64_t dy = int64_t(to.y) - from.y;
    int64_t n = std::llabs(dx) > std::llabs(dy) ? std::llabs(dx) : std::llabs(dy);
    if (n == 0) {
        setPixel(from);
        return;
    }
    double stepX = double(dx) / double(n);
    double stepY = double(dy) / double(n);

    // Only the steps whose points can fall inside the clip are walked, so a line from far outside
    // costs no more than its visible part.
    CRect clip = getLogicalClip();
    if (isEmpty(clip))
        return;
    double first = 0.0;
    double last = double(n);
    auto narrow = [&](double start, double step, double low, double high) {
        if (step == 0.0) {
            if (start < low || start > high)
                last = -1.0;
            return;
        }
        double a = (low - start) / step;
        double b = (high - start) / step;
        if (a > b)
            std::swap(a, b);
        first = std::max(first, std::floor(a) - 1.0);
        last = std::min(last, std::ceil(b) + 1.0);
    };
    narrow(double(from.x), stepX, double(clip.x) - 1.0, double(clip.x) + clip.width + 1.0);
    narrow(double(from.y), stepY, double(clip.y) - 1.0, double(clip.y) + clip.height + 1.0);
    if (last < first)
        return;
    // Rounded half up, also left of and above 0, where cutting toward zero would put two points
    // on one pixel.
    for (int64_t i = int64_t(first); i <= int64_t(last); ++i) {
        double fx = double(from.x) + double(i) * double(dx) / double(n);
        double fy = double(from.y) + double(i) * double(dy) / double(n);
        setPixel(CPoint(saturate(int64_t(std::floor(fx + 0.5))), saturate(int64_t(std::floor(fy + 0.5)))));
    }
}

void CDIBDraw::frameRectBlended(const CRect& rect) {
    // GDI frames nothing for an empty rectangle, and neither does this.
    if (isEmpty(rect))
        return;
    int right = saturate(int64_t(rect.x) + rect.width - 1);
    int bottom = saturate(int64_t(rect.y) + rect.height - 1);
    // A frame one pixel high or wide is one line: its sides would blend its pixels twice.
    if (rect.height == 1 || rect.width == 1) {
        drawLineBlended(CPoint(rect.x, rect.y), CPoint(right, bottom));
        return;
    }
    drawLineBlended(CPoint(rect.x, rect.y), CPoint(right, rect.y));
    drawLineBlended(CPoint(rect.x, bottom), CPoint(right, bottom));
    if (int64_t(rect.y) + 1 <= int64_t(rect.y) + rect.height - 2) {
        drawLineBlended(CPoint(rect.x, rect.y + 1), CPoint(rect.x, bottom - 1));
        drawLineBlended(CPoint(right, rect.y + 1), CPoint(right, bottom - 1));
    }
}

void CDIBDraw::fillRectBlended(const CRect& rect) {
    // GDI may batch its drawing; the pixels are read or written directly next.
    GdiFlush();
    CRect r = moved(rect, m_origin.x, m_origin.y).intersect(CRect(0, 0, m_width, m_height)).intersect(m_currentClip);
    if (isEmpty(r))
        return;
    CColourBlend blend(m_textColor, m_alpha, m_inverseAlpha);
    int stride = m_image->getStride();
    uint8_t* row = m_image->getFirstRow() + r.y * stride + r.x * 4;
    for (int y = 0; y < r.height; ++y, row += stride) {
        uint8_t* pixel = row;
        for (int x = 0; x < r.width; ++x, pixel += 4)
            blend.into(pixel);
    }
}

// Shapes and text through the temporary drawing

bool CDIBDraw::prepareTemporary(const CRect& bounds) {
    if (!m_temporary)
        m_temporary = New<CDIBDraw>(CSize(m_width, m_height));
    CRect visible = bounds.intersect(getLogicalImageBounds());
    if (isEmpty(visible))
        return false;
    m_temporary->setOpacity(1.0);
    m_temporary->setTextColor(keyColourOf(m_textColor));
    m_temporary->offsetOrigin(m_origin);
    m_temporary->fillRect(visible);
    m_temporary->pushClip(getLogicalClip());
    return true;
}

void CDIBDraw::blendTemporaryBack(const CRect& bounds, uint32_t colour, bool asText) {
    // GDI may batch its drawing; the pixels are read or written directly next.
    GdiFlush();
    CRect r = bounds.intersect(getLogicalImageBounds());
    CRect d = moved(r, m_origin.x, m_origin.y);
    int key = (colour >> 16 & 0xFF) >= 128 ? 0 : 255;
    int blue = int(colour >> 16 & 0xFF);
    uint8_t green = uint8_t(colour >> 8 & 0xFF);
    uint8_t red = uint8_t(colour & 0xFF);
    double scale = 255.0 / double(blue - key);

    P<IRGBAImage> image = m_temporary->getRGBAImage();
    int stride = image->getStride();
    uint8_t* row = image->getFirstRow() + d.y * stride + d.x * 4;
    for (int y = 0; y < d.height; ++y, row += stride) {
        uint8_t* pixel = row;
        for (int x = 0; x < d.width; ++x, pixel += 4) {
            int ch = pixel[0];
            if (asText) {
                if (ch == key) {
                    pixel[3] = 0;
                    continue;
                }
                // How far the glyph's edge moved the key colour toward the text colour.
                double coverage = double(ch - key) * scale;
                pixel[0] = uint8_t(blue);
                pixel[1] = green;
                pixel[2] = red;
                pixel[3] = uint8_t(coverage < 0.0 ? 0 : coverage > 255.0 ? 255 : int(coverage));
            } else {
                pixel[3] = ch == key ? 0 : 255;
            }
        }
    }

    image->setOpaque(false);
    drawImage(CPoint(r.x, r.y), image, &d, false);
}

// Undoes a preparation of the temporary drawing when the shape or text drawn through it is done, also
// when an error leaves it: the temporary image is opaque again, so that the next preparation and
// drawing go straight through GDI, and its origin and clip are back where they were.
class CDIBDraw::CPreparedTemporary {
public:
    explicit CPreparedTemporary(CDIBDraw* owner) : m_owner(owner) {}
    ~CPreparedTemporary() {
        CDIBDraw* temporary = m_owner->m_temporary.get();
        temporary->m_image->setOpaque(true);
        temporary->offsetOrigin(CPoint(-m_owner->m_origin.x, -m_owner->m_origin.y));
        temporary->popClip();
    }
    CPreparedTemporary(const CPreparedTemporary&) = delete;
    CPreparedTemporary& operator=(const CPreparedTemporary&) = delete;

private:
    CDIBDraw* m_owner;
};

void CDIBDraw::drawEllipseBlended(const CRect& bounds, int penWidth) {
    uint32_t colour = m_textColor;
    CRect ink = getEllipseInkBounds(bounds, penWidth);
    if (!prepareTemporary(ink))
        return;
    CPreparedTemporary prepared(this);
    m_temporary->setTextColor(colour);
    m_temporary->drawEllipse(bounds, penWidth);
    blendTemporaryBack(ink, colour, false);
}

void CDIBDraw::fillEllipseBlended(const CRect& bounds) {
    uint32_t colour = m_textColor;
    if (!prepareTemporary(bounds))
        return;
    CPreparedTemporary prepared(this);
    m_temporary->setTextColor(colour);
    m_temporary->fillEllipse(bounds);
    blendTemporaryBack(bounds, colour, false);
}

void CDIBDraw::drawTextBlended(const CPoint& topLeft, const String& text) {
    uint32_t colour = m_textColor;
    CRect ink = getTextInkBounds(topLeft, text);
    if (!prepareTemporary(ink))
        return;
    CPreparedTemporary prepared(this);
    m_temporary->setTextColor(colour);
    m_temporary->setFont(getFont());
    m_temporary->drawText(topLeft, text);
    blendTemporaryBack(ink, colour, true);
}

// Images

CRect CDIBDraw::getDeviceDrawingClip() const {
    // The clip lies within the image, so nothing is written outside this buffer.
    return isEmpty(m_currentClip) ? m_currentClip : m_currentClip.intersect(CRect(0, 0, m_width, m_height));
}

P<IImage> CDIBDraw::readableSource(IImage* image, CRect& source) const {
    IRGBAImage* pixels = cast<IRGBAImage>(image);
    if (!pixels || !pixels->getBuffer() || !m_image->getBuffer())
        return P<IImage>(image);
    uintptr_t begin = reinterpret_cast<uintptr_t>(pixels->getBuffer());
    uintptr_t end = begin + uintptr_t(pixels->getBufferSize());
    uintptr_t ownBegin = reinterpret_cast<uintptr_t>(m_image->getBuffer());
    uintptr_t ownEnd = ownBegin + uintptr_t(m_image->getBufferSize());
    if (end <= ownBegin || ownEnd <= begin)
        return P<IImage>(image);
    CRGBAPixelFormat format = CRGBAPixelFormat::dibLayout();
    P<IImageScan> scan = image->createScanOrThrow(&format, &source, false, nullptr);
    P<CRGBAImage> copy = New<CRGBAImage>(nullptr, CSize(source.width, source.height), &format, 0, false);
    copyScanToBuffer(copy->getFirstRow(), copy->getStride(), scan, 0, source.width, source.height);
    copy->setOpaque(image->isOpaque());
    source = CRect(0, 0, source.width, source.height);
    return copy;
}

void CDIBDraw::drawImage(const CPoint& topLeft, IImage* image, const CRect* sourceRect, bool) {
    // GDI may batch its drawing; the pixels are read or written directly next.
    GdiFlush();
    ImagePlacement placement;
    if (placeImage(CRect(topLeft.x, topLeft.y, 0, 0), false, image, sourceRect, "CDIBDraw::drawImage", m_origin,
                   getDeviceDrawingClip(), placement) != kDrawPlacement)
        return;
    const CRect& q = placement.visible;
    P<IImage> readable = readableSource(image, placement.source);
    CRGBAPixelFormat format = CRGBAPixelFormat::dibLayout();
    P<IImageScan> scan = readable->createScanOrThrow(&format, &placement.source, false, nullptr);
    int stride = m_image->getStride();
    blendScanToBuffer(m_image->getFirstRow() + q.y * stride + q.x * 4, stride, scan, 0, q.width, q.height, m_alpha,
                      m_image->isOpaque(), image->isOpaque());
}

void CDIBDraw::drawImageScaled(const CRect& destination, IImage* image, const CRect* sourceRect, bool flag) {
    // GDI may batch its drawing; the pixels are read or written directly next.
    GdiFlush();
    ImagePlacement placement;
    switch (placeImage(destination, true, image, sourceRect, "CDIBDraw::drawImageScaled", m_origin,
                       getDeviceDrawingClip(), placement)) {
    case kNothingToDraw: return;
    case kDrawUnscaled: drawImage(CPoint(destination.x, destination.y), image, &placement.source, flag); return;
    case kDrawPlacement: break;
    }
    const CRect& d = placement.target;
    const CRect& q = placement.visible;
    P<IImage> readable = readableSource(image, placement.source);
    CRGBAPixelFormat format = CRGBAPixelFormat::dibLayout();
    P<IImageScan> scan = readable->createScanOrThrow(&format, &placement.source, false, nullptr);
    // Only the visible columns and rows are interpolated.
    P<IImageScan> scaled = New<CScalingImageScan>(scan, CSize(d.width, d.height), q.x - d.x, q.width);
    scaled->skipLines(q.y - d.y);
    int stride = m_image->getStride();
    blendScanToBuffer(m_image->getFirstRow() + q.y * stride + q.x * 4, stride, scaled, 0, q.width, q.height, m_alpha,
                      m_image->isOpaque(), image->isOpaque());
}

}  // namespace win32
}  // namespace gui
}  // namespace kavu
