/*
 * Draws shapes, text, icons and images on a GDI device context while keeping its own record of
 * colour, opacity, font, origin and clipping. attach must run before anything else, since the
 * constructor leaves the device context null and the clip stack empty. A shape, text or icon call
 * returns at once when the alpha byte is 0, then asks canDrawDirect about the area it will ink and
 * either draws through GDI and calls finishDirect, or hands over to its blended counterpart.
 * Images are first cut to the clip by placeImage and then sent out by drawImageThroughGdi. Clip
 * rectangles are stored in device coordinates while callers pass logical ones, and m_origin is the
 * distance between the two.
 */
#include "gui/win32/CDCDrawBase.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "core/errors/CInvalidArgError.h"
#include "core/object/Cast.h"
#include "core/object/New.h"
#include "core/text/WideText.h"
#include "core/win32/ProcAddress.h"
#include "core/win32/SystemLibrary.h"
#include "filesystem/icons/win32/IWin32Icon.h"
#include "gui/COpacityFactorTable.h"
#include "gui/CRGBAPixelFormat.h"
#include "gui/CScalingImageScan.h"
#include "gui/PixelBlending.h"
#include "gui/win32/CFont.h"
#include "gui/win32/GdiObjectError.h"
#include "gui/win32/IWin32Font.h"
#include "gui/win32/RectMath.h"

namespace kavu {
namespace gui {
namespace win32 {

using kavu::win32::CScopedMemoryDC;
using kavu::win32::CScopedSelectObject;
using kavu::win32::CScopedWindowDC;
using kavu::win32::selectObject;
using kavu::win32::TScopedGdiObject;

namespace {

double clampOpacity(double value) {
    // Written as a negated comparison so that NaN, for which every comparison is false, becomes 0
    // as well.
    if (!(value > 0.0))
        return 0.0;
    return value > 1.0 ? 1.0 : value;
}

// The clip stack copy of a snapshot and of a restore: the entries in order, no spare capacity.
void copyClipStack(TSimpleArray<CRect>& target, const TSimpleArray<CRect>& source) {
    // Emptying the target first makes the insert a replacement, so entries of an earlier, longer
    // stack do not survive.
    target.count = 0;
    target.insert(0, source.items, source.count);
    if (target.capacity > target.count)
        target.setCapacity(target.count);
}

// A clip pushed for a scope and popped again when it ends, also when an error leaves it.
class CPushedClip {
public:
    CPushedClip(IDraw* draw, const CRect& rect) : m_draw(draw) { m_draw->pushClip(rect); }
    ~CPushedClip() { m_draw->popClip(); }
    // A copy would pop the same clip a second time and take away an entry that belongs to an outer
    // scope.
    CPushedClip(const CPushedClip&) = delete;
    CPushedClip& operator=(const CPushedClip&) = delete;

private:
    // Not owned; the context must outlive the scope.
    IDraw* m_draw;
};

// The 32-bit layout without alpha in which opaque images go to SetDIBitsToDevice.
CRGBAPixelFormat rgbWithoutAlpha() {
    return CRGBAPixelFormat(32, 8, 16, 8, 8, 8, 0, 0, 24);
}

BITMAPINFO topDownInfo(int width, int height) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A negative height makes the bitmap top-down, so row r starts r x width x 4 bytes into the
    // pixels, in the order in which scans deliver their lines. At 32 bits a row needs no padding.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

}  // namespace

// Snapshot

CDCDrawBase::CDCDrawBaseState::CDCDrawBaseState(uint32_t textColor, double baseOpacity, double opacity, IFont* font,
                                                const CPoint& origin, const TSimpleArray<CRect>& clipStack)
    : m_textColor(textColor),
      m_baseOpacity(baseOpacity),
      m_opacity(opacity),
      m_font(font),
      m_origin(origin),
      m_clipStack(10) {
    // The snapshot holds its own entries, so pushes and pops made later in the context do not
    // reach it.
    copyClipStack(m_clipStack, clipStack);
}

const uint32_t& CDCDrawBase::CDCDrawBaseState::getTextColor() const {
    return m_textColor;
}
double CDCDrawBase::CDCDrawBaseState::getBaseOpacity() const {
    return m_baseOpacity;
}
double CDCDrawBase::CDCDrawBaseState::getOpacity() const {
    return m_opacity;
}
P<IFont> CDCDrawBase::CDCDrawBaseState::getFont() const {
    return m_font;
}
const CPoint& CDCDrawBase::CDCDrawBaseState::getOrigin() const {
    return m_origin;
}
const TSimpleArray<CRect>& CDCDrawBase::CDCDrawBaseState::getClipStack() const {
    return m_clipStack;
}

// Construction and lifetime

CDCDrawBase::CDCDrawBase()
    : m_dc(nullptr),
      m_textColor(0),
      m_baseOpacity(1.0),
      m_opacity(1.0),
      m_font(),
      m_origin(0, 0),
      m_penWidth(-1),
      m_alpha(1.0),
      m_inverseAlpha(0.0),
      m_alphaByte(255),
      m_inverseAlphaByte(0),
      m_clipStack(10),
      m_currentClip(0, 0, 0, 0),
      m_alphaBlend(nullptr) {}

CDCDrawBase::AlphaBlendFunction CDCDrawBase::processAlphaBlend() {
    // Loaded once for the process and kept: loading and freeing msimg32 with every drawing context
    // costs more than most drawings do. A missing library or function leaves the address null.
    static const AlphaBlendFunction function = kavu::win32::procAddress<AlphaBlendFunction>(
        kavu::win32::loadSystemLibrary(L"msimg32.dll").detach(), "AlphaBlend");
    return function;
}

// Binds the context to dc and reads its starting clip, text colour and font. An owned dc goes to
// m_windowDC when a window is given and to m_memoryDC otherwise, because GDI releases the one and
// deletes the other; a dc that is not owned is left alive.
void CDCDrawBase::attach(HDC dc, HWND window, bool ownsDC) {
    // Owned from here on, so that whatever fails below, the context's end releases it.
    if (ownsDC) {
        if (window)
            m_windowDC = CScopedWindowDC(dc, window);
        else
            m_memoryDC.reset(dc);
    }
    RECT box = {};
    int boxKind = GetClipBox(dc, &box);
    // ERROR is treated like an empty region: the clip then has no area.
    if (boxKind == NULLREGION || boxKind == ERROR)
        m_currentClip = CRect(0, 0, 0, 0);
    else
        m_currentClip = CRect(box.left, box.top, box.right - box.left, box.bottom - box.top);

    // The base region: the clip region AND the meta region, or either of them, or else the clip box.
    m_baseRegion.reset(CreateRectRgn(0, 0, 0, 0));
    HRGN base = m_baseRegion.get();
    // GetClipRgn returns 1 when the device context has a clip region, 0 when it has none and -1 on
    // failure. The last two both fall through to the meta region alone.
    if (GetClipRgn(dc, base) == 1) {
        TScopedGdiObject<HRGN> meta(CreateRectRgn(0, 0, 0, 0));
        if (GetMetaRgn(dc, meta.get()) != 0)
            CombineRgn(base, base, meta.get(), RGN_AND);
    } else if (GetMetaRgn(dc, base) == 0) {
        SetRectRgn(base, box.left, box.top, box.right, box.bottom);
    }
    RECT regionBox = {};
    if (GetRgnBox(base, &regionBox) == NULLREGION)
        SetRectRgn(base, box.left, box.top, box.right, box.bottom);

    // The base entry of the stack. popClip stops before it, which lets getClip and setState read
    // the top entry without testing for an empty stack.
    m_clipStack.add(m_currentClip);

    m_dc = dc;

    // Transparent mode keeps text from painting a box behind its glyphs. MM_TEXT makes one logical
    // unit one pixel with y downwards, so logical and device positions differ by the origin alone.
    SetBkMode(dc, TRANSPARENT);
    SetMapMode(dc, MM_TEXT);
    // Kept to 24 bits, the form that setTextColor compares against.
    m_textColor = GetTextColor(dc) & 0xFFFFFF;

    HGDIOBJ attachedFont = GetCurrentObject(dc, OBJ_FONT);
    // A device context that lives on must not keep a font this context may delete: selecting the
    // font it has now makes the scope object select it again at the end.
    if (!ownsDC)
        m_attachedFont = selectObject(dc, attachedFont);
    m_font = New<CFont>(static_cast<HFONT>(attachedFont), dc);

    m_baseOpacity = 1.0;
    m_opacity = 1.0;
    m_alpha = 1.0;
    m_inverseAlpha = 0.0;
    m_alphaByte = 255;
    m_inverseAlphaByte = 0;
    m_penWidth = -1;

    m_alphaBlend = processAlphaBlend();
}

// The scope objects release the pen, the brush, the device context and the base region.
CDCDrawBase::~CDCDrawBase() = default;

// Pen and brush cache

void CDCDrawBase::dropPen() {
    // The selection goes first: it puts the previous pen back, and GDI does not delete a pen that
    // is still selected into a device context.
    m_penSelection.reset();
    m_pen.reset();
    m_penWidth = -1;
}

void CDCDrawBase::dropBrush() {
    // The same order as in dropPen, for the same reason.
    m_brushSelection.reset();
    m_brush.reset();
}

// Keeps one pen and replaces it when the width differs. The colour needs no test here because
// setTextColor drops the pen whenever the colour changes.
void CDCDrawBase::selectPen(int width) {
    if (m_pen && m_penWidth == width)
        return;
    dropPen();
    m_pen.reset(CreatePen(PS_SOLID, width, m_textColor));
    m_penSelection = selectObject(m_dc, m_pen.get());
    m_penWidth = width;
}

// Once made, the brush stays selected until the colour changes. Code that selects another brush in
// between has to put this one back, as drawEllipse does, because a later call returns here without
// selecting anything.
void CDCDrawBase::makeBrush() {
    if (m_brush)
        return;
    m_brush.reset(CreateSolidBrush(m_textColor));
    m_brushSelection = selectObject(m_dc, m_brush.get());
}

// State

void CDCDrawBase::setTextColor(const uint32_t& colour) {
    // The top byte of a COLORREF is no part of the colour; without the mask, equal colours could
    // compare as different and cost a new pen and brush.
    uint32_t value = colour & 0xFFFFFF;
    if (value == m_textColor)
        return;
    m_textColor = value;
    dropPen();
    dropBrush();
    SetTextColor(m_dc, value);
}

uint32_t CDCDrawBase::getTextColor() const {
    return m_textColor;
}

void CDCDrawBase::setOpacity(double opacity) {
    // Replaces the caller's opacity, while multiplyOpacity accumulates in the base opacity, and
    // the drawing alpha is their product. After multiplyOpacity(0.5) twice and setOpacity(0.5) the
    // base is 0.25 and the alpha 0.125, yet getOpacity still answers 0.5.
    m_opacity = clampOpacity(opacity);
    setAlpha(m_opacity * m_baseOpacity);
}

double CDCDrawBase::getOpacity() const {
    return m_opacity;
}

void CDCDrawBase::multiplyOpacity(double factor) {
    m_baseOpacity = clampOpacity(m_baseOpacity * factor);
    setAlpha(m_opacity * m_baseOpacity);
}

void CDCDrawBase::setAlpha(double alpha) {
    m_alpha = alpha;
    m_inverseAlpha = 1.0 - alpha;
    // Truncated, not rounded, so that 255, the value that permits direct drawing, is not reached
    // by a nearly full alpha: 0.999 gives 254. At the other end 0.003 gives 0, and the drawing
    // methods then do nothing. An alpha of 0.125 gives 31 and an inverse of 224.
    m_alphaByte = int(alpha * 255.0);
    m_inverseAlphaByte = 255 - m_alphaByte;
}

void CDCDrawBase::setFont(IFont* font) {
    if (!font)
        throw CInvalidArgError("font", "CDCDrawBase::setFont", this);
    // The cast raises for a font of another kind before anything has changed.
    IWin32Font* gdiFont = castOrThrow<IWin32Font>(font);
    // The new font is selected before m_font lets go of the old one, so the old handle is out of
    // the device context by the time its last reference may disappear. m_font then keeps the
    // selected handle alive.
    SelectObject(m_dc, gdiFont->getFont());
    m_font = font;
}

P<IFont> CDCDrawBase::getFont() const {
    return m_font;
}

void CDCDrawBase::offsetOrigin(const CPoint& delta) {
    // The origin is a device position of GDI's window origin, so it stays within GDI's range too.
    CPoint origin(clamped(int64_t(m_origin.x) + delta.x, -kGdiCoordinateLimit, kGdiCoordinateLimit),
                  clamped(int64_t(m_origin.y) + delta.y, -kGdiCoordinateLimit, kGdiCoordinateLimit));
    // GDI is moved by the distance that remains after clamping, not by the requested delta, so its
    // window origin and m_origin stay in step. The sign is reversed because lowering the window
    // origin moves drawing right and down: with an origin of 10 and a delta of 5, logical 0 lands
    // on device 15.
    int dx = origin.x - m_origin.x;
    int dy = origin.y - m_origin.y;
    m_origin = origin;
    OffsetWindowOrgEx(m_dc, -dx, -dy, nullptr);
}

RECT CDCDrawBase::toGdiRect(const CRect& logical) const {
    RECT edges = toRECT(logical);
    // The limits apply to device positions, so the logical range is shifted back by the origin:
    // with an origin of 100 it runs from -limit - 100 to limit - 100. Edges are clamped one by
    // one, so an edge within the range keeps its place even when the opposite one is far outside.
    int64_t lowX = -int64_t(kGdiCoordinateLimit) - m_origin.x;
    int64_t highX = int64_t(kGdiCoordinateLimit) - m_origin.x;
    int64_t lowY = -int64_t(kGdiCoordinateLimit) - m_origin.y;
    int64_t highY = int64_t(kGdiCoordinateLimit) - m_origin.y;
    edges.left = clamped(edges.left, lowX, highX);
    edges.right = clamped(edges.right, lowX, highX);
    edges.top = clamped(edges.top, lowY, highY);
    edges.bottom = clamped(edges.bottom, lowY, highY);
    return edges;
}

// Clip stack

void CDCDrawBase::pushClip(const CRect& rect) {
    // Converted with the origin in force now; a later offsetOrigin does not move clips already
    // pushed. Each entry is intersected with the current clip, so a push can narrow the area but
    // not widen it.
    CRect device = moved(rect, m_origin.x, m_origin.y);
    m_currentClip = m_currentClip.intersect(device);
    m_clipStack.add(m_currentClip);
    // GDI moves the logical rectangle by the window origin itself.
    RECT logical = toGdiRect(rect);
    IntersectClipRect(m_dc, logical.left, logical.top, logical.right, logical.bottom);
}

void CDCDrawBase::popClip() {
    // A pop without a matching push is ignored, which keeps the base entry.
    if (m_clipStack.count < 2)
        return;
    --m_clipStack.count;
    applyClip(m_clipStack[m_clipStack.count - 1]);
}

// Replaces the top entry. With the base entry alone it pushes instead, so the base stays intact
// and a later popClip undoes the call.
void CDCDrawBase::setClip(const CRect& rect) {
    if (m_clipStack.count <= 1) {
        pushClip(rect);
        return;
    }
    CRect& top = m_clipStack[m_clipStack.count - 1];
    // Intersected with the entry below rather than with the old top, so the new clip may be wider
    // than the one it replaces but stays inside the outer one.
    top = m_clipStack[m_clipStack.count - 2].intersect(moved(rect, m_origin.x, m_origin.y));
    applyClip(top);
}

CRect CDCDrawBase::getClip() const {
    // Translated with the present origin, so the same device clip reads differently after
    // offsetOrigin: a left edge at device 50 is 50 with origin 0 and 30 with origin 20.
    const CRect& top = m_clipStack[m_clipStack.count - 1];
    return moved(top, -int64_t(m_origin.x), -int64_t(m_origin.y));
}

CRect CDCDrawBase::getLogicalClip() const {
    return moved(m_currentClip, -int64_t(m_origin.x), -int64_t(m_origin.y));
}

// Makes GDI's clip match a device rectangle that may be wider than the present one.
// IntersectClipRect can only narrow, so the base region is selected again first and then cut down.
void CDCDrawBase::applyClip(const CRect& deviceRect) {
    if (deviceRect == m_currentClip)
        return;
    m_currentClip = deviceRect;
    // IntersectClipRect takes logical coordinates, so the origin is taken out of the device
    // context while the device rectangle is applied and put back at the end. Both moves must use
    // the same m_origin, or all later drawing is displaced.
    OffsetWindowOrgEx(m_dc, m_origin.x, m_origin.y, nullptr);
    SelectClipRgn(m_dc, m_baseRegion.get());
    RECT device = toRECT(deviceRect);
    IntersectClipRect(m_dc, clamped(device.left, -kGdiCoordinateLimit, kGdiCoordinateLimit),
                      clamped(device.top, -kGdiCoordinateLimit, kGdiCoordinateLimit),
                      clamped(device.right, -kGdiCoordinateLimit, kGdiCoordinateLimit),
                      clamped(device.bottom, -kGdiCoordinateLimit, kGdiCoordinateLimit));
    OffsetWindowOrgEx(m_dc, -m_origin.x, -m_origin.y, nullptr);
}

// Snapshots

P<IDrawState> CDCDrawBase::getState() const {
    return New<CDCDrawBaseState>(m_textColor, m_baseOpacity, getOpacity(), getFont(), m_origin, m_clipStack);
}

void CDCDrawBase::setState(IDrawState* state) {
    if (!state)
        throw CInvalidArgError("state", "CDCDrawBase::setState", this);
    P<IDCDrawBaseState> saved = castOrThrow<IDCDrawBaseState>(state);
    // The context's clip stack never loses its base entry; a state without one changes nothing.
    if (saved->getClipStack().count < 1)
        throw CInvalidArgError("state", "CDCDrawBase::setState", this);
    setTextColor(saved->getTextColor());
    // Assigned directly, and before setOpacity, which recomputes the alpha from both factors. The
    // saved opacity is the caller's own part, so the base is not multiplied in twice.
    m_baseOpacity = saved->getBaseOpacity();
    setOpacity(saved->getOpacity());
    P<IFont> font = saved->getFont();
    if (font)
        setFont(font);
    const CPoint& origin = saved->getOrigin();
    // Moves by the difference to the saved origin so that GDI's window origin follows. The saved
    // clips are device rectangles and need no conversion afterwards.
    offsetOrigin(CPoint(origin.x - m_origin.x, origin.y - m_origin.y));
    copyClipStack(m_clipStack, saved->getClipStack());
    applyClip(m_clipStack[m_clipStack.count - 1]);
}

// Direct or blended

bool CDCDrawBase::canDrawDirect(const CRect&) {
    // Full alpha is the whole condition here; the rectangle plays no part.
    return m_alphaByte == 255;
}

void CDCDrawBase::finishDirect(const CRect&) {}

HDC CDCDrawBase::getDC() const {
    return m_dc;
}

// Measuring

CSize CDCDrawBase::getTextExtent(const String& text) {
    const std::wstring wide = wideTextOf(text);
    // Starts at zero, so a failed measurement yields an empty size. The result depends on the font
    // selected at the time of the call.
    SIZE size = {};
    GetTextExtentPoint32W(m_dc, wide.c_str(), static_cast<int>(wide.size()), &size);
    return CSize(size.cx, size.cy);
}

int CDCDrawBase::getTextWidth(const String& text) {
    return getTextExtent(text).width;
}

CRect CDCDrawBase::getTextInkBounds(const CPoint& topLeft, const String& text) {
    CSize extent = getTextExtent(text);
    CRect bounds(topLeft.x, topLeft.y, extent.width, extent.height);
    if (isEmpty(bounds))
        return bounds;
    TEXTMETRICW metrics = {};
    GetTextMetricsW(m_dc, &metrics);
    // Slanted and swash strokes reach up to about a quarter of the cell height past the advance
    // box; half of it leaves room for stacked marks as well.
    int64_t margin = metrics.tmHeight / 2 + 1;
    // A cell height of 16 gives a margin of 9 above and below, and 9 plus the font's overhang at
    // the sides.
    return inflated(bounds, margin + metrics.tmOverhang, margin);
}

CRect CDCDrawBase::getEllipseInkBounds(const CRect& bounds, int penWidth) {
    if (penWidth <= 1)
        return bounds;
    // The pen is centred on the outline, so about half its width falls outside the bounds: width 2
    // adds 1 on each side, width 5 adds 3. A pen of one pixel stays inside.
    return inflated(bounds, (int64_t(penWidth) + 1) / 2, (int64_t(penWidth) + 1) / 2);
}

// Drawing

void CDCDrawBase::setPixel(const CPoint& point) {
    if (m_alphaByte == 0)
        return;
    CRect bounds(point.x, point.y, 1, 1);
    if (canDrawDirect(bounds)) {
        SetPixel(m_dc, point.x, point.y, m_textColor);
        finishDirect(bounds);
    } else {
        setPixelBlended(point);
    }
}

void CDCDrawBase::drawLine(const CPoint& from, const CPoint& to) {
    if (m_alphaByte == 0)
        return;
    // Both end points are inked, hence the 1 added to each distance: x from 3 to 7, or from 7 to
    // 3, gives left 3 and width 5. The distances are taken in 64 bits because two int positions
    // can lie further apart than an int can hold.
    CRect bounds(from.x < to.x ? from.x : to.x, from.y < to.y ? from.y : to.y,
                 saturate(std::llabs(int64_t(to.x) - from.x) + 1), saturate(std::llabs(int64_t(to.y) - from.y) + 1));
    if (canDrawDirect(bounds)) {
        selectPen(1);
        drawLineThroughGdi(from, to);
        finishDirect(bounds);
    } else {
        drawLineBlended(from, to);
    }
}

// Draws the line including its end point. Ends that would leave GDI's coordinate range cannot
// simply be clamped one axis at a time, since that would change the slope, so the line is cut
// where it crosses the range.
void CDCDrawBase::drawLineThroughGdi(const CPoint& from, const CPoint& to) {
    const double low[2] = {-double(kGdiCoordinateLimit) - m_origin.x, -double(kGdiCoordinateLimit) - m_origin.y};
    const double high[2] = {double(kGdiCoordinateLimit) - m_origin.x, double(kGdiCoordinateLimit) - m_origin.y};
    const double start[2] = {double(from.x), double(from.y)};
    const double step[2] = {double(to.x) - from.x, double(to.y) - from.y};
    bool inside = true;
    for (int axis = 0; axis < 2; ++axis)
        inside = inside && start[axis] >= low[axis] && start[axis] <= high[axis] &&
                 start[axis] + step[axis] >= low[axis] && start[axis] + step[axis] <= high[axis];
    if (inside) {
        MoveToEx(m_dc, from.x, from.y, nullptr);
        LineTo(m_dc, to.x, to.y);
        // LineTo leaves the end point out.
        SetPixel(m_dc, to.x, to.y, m_textColor);
        return;
    }
    // The part of the line inside the range, its ends rounded to the nearest points.
    double first = 0.0;
    // The line is start + step x t with t from 0 to 1; first and last close in on the part that
    // lies within the range on both axes.
    double last = 1.0;
    for (int axis = 0; axis < 2; ++axis) {
        // No movement along this axis: the division below would be by zero, and the line is either
        // within the range for its whole length or misses it.
        if (step[axis] == 0.0) {
            if (start[axis] < low[axis] || start[axis] > high[axis])
                return;
            continue;
        }
        // The values of t at which the line meets the two limits, swapped when it runs backwards.
        // With start 0, step 100 and limits -20 and 50 they are -0.2 and 0.5, which leaves t from
        // 0 to 0.5.
        double a = (low[axis] - start[axis]) / step[axis];
        double b = (high[axis] - start[axis]) / step[axis];
        if (a > b)
            std::swap(a, b);
        first = std::max(first, a);
        last = std::min(last, b);
    }
    // The line leaves the range on one axis before it enters it on the other, so no part of it is
    // inside.
    if (last < first)
        return;
    auto pointAt = [&](double t) {
        // Adding 0.5 before floor rounds negative positions the same way as positive ones. The
        // clamp catches a result that rounding carries past a limit.
        return CPoint(clamped(int64_t(std::floor(start[0] + step[0] * t + 0.5)), int64_t(low[0]), int64_t(high[0])),
                      clamped(int64_t(std::floor(start[1] + step[1] * t + 0.5)), int64_t(low[1]), int64_t(high[1])));
    };
    CPoint a = pointAt(first);
    CPoint b = pointAt(last);
    MoveToEx(m_dc, a.x, a.y, nullptr);
    LineTo(m_dc, b.x, b.y);
    SetPixel(m_dc, b.x, b.y, m_textColor);
}

void CDCDrawBase::frameRect(const CRect& rect) {
    if (m_alphaByte == 0)
        return;
    if (canDrawDirect(rect)) {
        makeBrush();
        RECT r = toGdiRect(rect);
        // FrameRect draws its one-pixel border inside the rectangle and with a brush, so the
        // rectangle itself bounds the ink and no pen is needed.
        FrameRect(m_dc, &r, m_brush.get());
        finishDirect(rect);
    } else {
        frameRectBlended(rect);
    }
}

void CDCDrawBase::fillRect(const CRect& rect) {
    if (m_alphaByte == 0)
        return;
    if (canDrawDirect(rect)) {
        makeBrush();
        RECT r = toGdiRect(rect);
        FillRect(m_dc, &r, m_brush.get());
        finishDirect(rect);
    } else {
        fillRectBlended(rect);
    }
}

void CDCDrawBase::drawEllipse(const CRect& bounds, int penWidth) {
    if (m_alphaByte == 0)
        return;
    // The wider ink area is used for the decision and for finishDirect, while Ellipse still gets
    // the plain bounds.
    CRect ink = getEllipseInkBounds(bounds, penWidth);
    if (canDrawDirect(ink)) {
        selectPen(penWidth);
        RECT r = toGdiRect(bounds);
        {
            // Ellipse fills with whatever brush is selected, so a hollow one is put in for this
            // call. The inner scope restores the cached brush before finishDirect runs.
            CScopedSelectObject hollow = selectObject(m_dc, GetStockObject(NULL_BRUSH));
            Ellipse(m_dc, r.left, r.top, r.right, r.bottom);
        }
        finishDirect(ink);
    } else {
        drawEllipseBlended(bounds, penWidth);
    }
}

void CDCDrawBase::fillEllipse(const CRect& bounds) {
    if (m_alphaByte == 0)
        return;
    if (canDrawDirect(bounds)) {
        // Ellipse also strokes the outline with the selected pen. A wide pen left by drawEllipse
        // would spill past the bounds, so the one-pixel pen of the same colour is selected.
        selectPen(1);
        makeBrush();
        RECT r = toGdiRect(bounds);
        Ellipse(m_dc, r.left, r.top, r.right, r.bottom);
        finishDirect(bounds);
    } else {
        fillEllipseBlended(bounds);
    }
}

void CDCDrawBase::drawText(const CPoint& topLeft, const String& text) {
    if (m_alphaByte == 0)
        return;
    CRect ink = getTextInkBounds(topLeft, text);
    if (canDrawDirect(ink)) {
        const std::wstring wide = wideTextOf(text);
        TextOutW(m_dc, topLeft.x, topLeft.y, wide.c_str(), static_cast<int>(wide.size()));
        finishDirect(ink);
    } else {
        drawTextBlended(topLeft, text);
    }
}

void CDCDrawBase::drawTextAligned(const CRect& rect, const String& text, double hAlign, double vAlign, bool clip) {
    CSize extent = getTextExtent(text);
    // An alignment of 0 puts the text at the left or top, 0.5 in the middle and 1 at the right or
    // bottom. With x 10, width 100 and a text 40 wide, 0.5 gives 10 + 30 = 40. A text 140 wide
    // gives 10 - 20 = -10 and sticks out on both sides.
    CPoint at(saturate(int64_t(rect.x) + int64_t(double(rect.width - extent.width) * hAlign)),
              saturate(int64_t(rect.y) + int64_t(double(rect.height - extent.height) * vAlign)));
    if (!clip) {
        drawText(at, text);
        return;
    }
    CPushedClip pushed(this, rect);
    drawText(at, text);
}

void CDCDrawBase::drawIcon(const CPoint& topLeft, IIcon* icon) {
    if (!icon)
        throw CInvalidArgError("icon", "CDCDrawBase::drawIcon", this);
    if (m_alphaByte == 0)
        return;
    P<kavu::win32::IWin32Icon> windowsIcon = castOrThrow<kavu::win32::IWin32Icon>(icon);
    CSize size = windowsIcon->getSize();
    CRect bounds(topLeft.x, topLeft.y, size.width, size.height);
    if (canDrawDirect(bounds)) {
        // Zero width and height without DI_DEFAULTSIZE make DrawIconEx use the icon's own size.
        DrawIconEx(m_dc, topLeft.x, topLeft.y, windowsIcon->getHandle(), 0, 0, 0, nullptr, DI_NORMAL);
        finishDirect(bounds);
    } else {
        drawIconBlended(topLeft, icon);
    }
}

void CDCDrawBase::drawIconBlended(const CPoint& topLeft, IIcon* icon) {
    if (!icon)
        throw CInvalidArgError("icon", "CDCDrawBase::drawIconBlended", this);
    P<kavu::win32::IWin32Icon> windowsIcon = castOrThrow<kavu::win32::IWin32Icon>(icon);
    DrawIconEx(m_dc, topLeft.x, topLeft.y, windowsIcon->getHandle(), 0, 0, 0, nullptr, DI_NORMAL);
}

void CDCDrawBase::flush() {}

// Images

CDCDrawBase::ImagePlacementResult CDCDrawBase::placeImage(const CRect& destination, bool scaled, IImage* image,
                                                          const CRect* sourceRect, const char* function,
                                                          const CPoint& offset, const CRect& clip,
                                                          ImagePlacement& placement) {
    // Works out which source pixels go where. kDrawPlacement fills the whole placement,
    // kDrawUnscaled fills in its source alone, and kNothingToDraw leaves nothing to use. The
    // offset carries the destination into the coordinates in which clip is given. At alpha 0 this
    // returns before the image is tested, so a null image raises no error then.
    if (m_alphaByte == 0)
        return kNothingToDraw;
    if (!image)
        throw CInvalidArgError("image", function, this);
    CSize size = image->getSize();
    CRect source = sourceRect ? *sourceRect : CRect(0, 0, size.width, size.height);
    CRect target;
    if (scaled) {
        // Equal sizes need no scaling, so the caller is sent to the unscaled path before any
        // clipping is done here.
        if (destination.width == source.width && destination.height == source.height) {
            placement.source = source;
            return kDrawUnscaled;
        }
        target = destination;
        if (!clipScaledSource(source, target, size))
            return kNothingToDraw;
        target = moved(target, offset.x, offset.y);
    } else {
        // Only pixels the image has are read: a source reaching past it moves the target with it.
        CRect inImage = source.intersect(CRect(0, 0, size.width, size.height));
        if (isEmpty(inImage))
            return kNothingToDraw;
        // Drawing at x 10 from a source with x -4 and width 20, in an image 16 wide, leaves source
        // pixels 0 to 15 and moves the target to 10 + 0 + 4 = 14 with width 16.
        target =
            CRect(saturate(int64_t(destination.x) + offset.x + inImage.x - source.x),
                  saturate(int64_t(destination.y) + offset.y + inImage.y - source.y), inImage.width, inImage.height);
        source = inImage;
    }
    if (isEmpty(clip))
        return kNothingToDraw;
    CRect visible = target.intersect(clip);
    if (isEmpty(visible))
        return kNothingToDraw;
    // A scaled source stays whole, because the ratio between source and target decides which
    // pixels show; drawImageScaled passes the hidden left and top parts as skips instead.
    if (!scaled) {
        // Unscaled, only the visible part of the source is read.
        source.x += visible.x - target.x;
        source.y += visible.y - target.y;
        source.width = visible.width;
        source.height = visible.height;
    }
    placement.source = source;
    placement.target = target;
    placement.visible = visible;
    return kDrawPlacement;
}

void CDCDrawBase::drawImage(const CPoint& topLeft, IImage* image, const CRect* sourceRect, bool) {
    ImagePlacement placement;
    // The zero width and height are not read on the unscaled path, where the size comes from the
    // source.
    if (placeImage(CRect(topLeft.x, topLeft.y, 0, 0), false, image, sourceRect, "CDCDrawBase::drawImage", CPoint(0, 0),
                   getLogicalClip(), placement) != kDrawPlacement)
        return;
    drawImageThroughGdi(placement.visible, image, placement.source, nullptr, 0, 0);
}

void CDCDrawBase::drawImageScaled(const CRect& destination, IImage* image, const CRect* sourceRect, bool flag) {
    ImagePlacement placement;
    switch (placeImage(destination, true, image, sourceRect, "CDCDrawBase::drawImageScaled", CPoint(0, 0),
                       getLogicalClip(), placement)) {
    case kNothingToDraw: return;
    case kDrawUnscaled: drawImage(CPoint(destination.x, destination.y), image, &placement.source, flag); return;
    case kDrawPlacement: break;
    }
    // Only the visible part of the destination is converted and blended.
    const CRect& target = placement.target;
    const CRect& visible = placement.visible;
    CSize scaledSize(target.width, target.height);
    drawImageThroughGdi(visible, image, placement.source, &scaledSize, visible.x - target.x, visible.y - target.y);
}

bool CDCDrawBase::clipScaledSource(CRect& source, CRect& destination, const CSize& imageSize) {
    // Also keeps the divisions by the source's width and height below away from zero.
    if (isEmpty(source) || isEmpty(destination))
        return false;
    CRect inImage = source.intersect(CRect(0, 0, imageSize.width, imageSize.height));
    if (isEmpty(inImage))
        return false;
    // With source x -10 and width 40, an image 30 wide and a destination 80 wide, left is 10 x 80
    // / 40 = 20 and right is 40 x 80 / 40 = 80, so the destination moves right by 20 and keeps a
    // width of 60. The products are 64-bit because they can exceed an int.
    if (inImage != source) {
        // The part of the destination that shows the part of the source inside the image.
        int64_t left = int64_t(inImage.x - source.x) * destination.width / source.width;
        int64_t right = int64_t(inImage.x + inImage.width - source.x) * destination.width / source.width;
        int64_t top = int64_t(inImage.y - source.y) * destination.height / source.height;
        int64_t bottom = int64_t(inImage.y + inImage.height - source.y) * destination.height / source.height;
        destination = CRect(saturate(destination.x + left), saturate(destination.y + top), saturate(right - left),
                            saturate(bottom - top));
        source = inImage;
        // Integer division can shrink a thin strip to nothing.
        if (isEmpty(destination))
            return false;
    }
    return true;
}

// Draws an image into q, the visible target rectangle in logical coordinates. Opaque images at
// full alpha are copied row by row; others go through a temporary 32-bit bitmap, by AlphaBlend
// when it was found and otherwise by blending over a copy of what the device shows.
void CDCDrawBase::drawImageThroughGdi(const CRect& q, IImage* image, const CRect& source, const CSize* scaledSize,
                                      int skipX, int skipY) {
    // The source's scan in a layout, scaled when asked and standing before the first visible row.
    auto scanIn = [&](const CRGBAPixelFormat& format) {
        P<IImageScan> scan = image->createScanOrThrow(&format, &source, false, nullptr);
        if (scaledSize) {
            // The scaling scan is told the full scaled size, so the ratio stays that of the whole
            // image, but it delivers just the q.width pixels from skipX on.
            scan = New<CScalingImageScan>(scan, *scaledSize, skipX, q.width);
            scan->skipLines(skipY);
        }
        return scan;
    };
    // Hands the first visible pixel of each of the q.height rows to rowOp, until the scan ends.
    auto eachRow = [&](IImageScan* scan, auto rowOp) {
        for (int r = 0; r < q.height; ++r) {
            if (!scan->nextLine())
                break;
            const uint8_t* line = scan->getLine(0);
            if (!line)
                break;
            rowOp(r, line);
        }
    };
    if (image->isOpaque() && m_alphaByte == 255) {
        // A plain copy: row by row straight to the device.
        P<IImageScan> scan = scanIn(rgbWithoutAlpha());
        BITMAPINFO row = topDownInfo(q.width, 1);
        eachRow(scan.get(), [&](int r, const uint8_t* pixels) {
            // The header describes a single row, so each call passes one line and moves the target
            // down by r instead of gathering the image in memory first.
            SetDIBitsToDevice(m_dc, q.x, q.y + r, q.width, 1, 0, 0, 0, 1, pixels, &row, DIB_RGB_COLORS);
        });
        return;
    }

    CScopedMemoryDC memory(CreateCompatibleDC(m_dc));
    if (!memory)
        throw gdiObjectError("Memory Device Context");
    BITMAPINFO info = topDownInfo(q.width, q.height);
    void* bits = nullptr;
    TScopedGdiObject<HBITMAP> section(CreateDIBSection(memory.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!section || !bits)
        throw gdiObjectError("DIBSection");
    // Declared after the bitmap and its device context, so it is destroyed before them and the
    // bitmap is deselected by the time it is deleted.
    CScopedSelectObject selection = selectObject(memory.get(), section.get());

    P<IImageScan> scan = scanIn(CRGBAPixelFormat::dibLayout());
    uint8_t* pixels = static_cast<uint8_t*>(bits);
    int stride = q.width * 4;
    if (m_alphaBlend) {
        // AlphaBlend takes premultiplied pixels.
        const uint32_t* factors = COpacityFactorTable::globalFactors();
        eachRow(scan.get(), [&](int r, const uint8_t* in) {
            uint8_t* out = pixels + r * stride;
            for (int x = 0; x < q.width; ++x, in += 4, out += 4) {
                uint32_t a = in[3];
                // The image's alpha and the context's are merged before the factor is looked up,
                // so colours are premultiplied by the final alpha: 128 at an alpha of 0.5 becomes
                // 64, and factors[64] scales the three colour bytes.
                if (m_alphaByte != 255)
                    a = uint32_t(double(a) * m_alpha);
                uint32_t f = factors[a];
                out[0] = uint8_t((in[0] * f) >> 16);
                out[1] = uint8_t((in[1] * f) >> 16);
                out[2] = uint8_t((in[2] * f) >> 16);
                out[3] = uint8_t(a);
            }
        });
        // The constant alpha is 255 because m_alpha is already in the pixels; passing it here too
        // would apply the opacity twice.
        BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        m_alphaBlend(m_dc, q.x, q.y, q.width, q.height, memory.get(), 0, 0, q.width, q.height, blend);
    } else {
        // The blend needs the present device pixels as its destination, so they are fetched into
        // the bitmap first and written back afterwards.
        BitBlt(memory.get(), 0, 0, q.width, q.height, m_dc, q.x, q.y, SRCCOPY);
        // This routine steps the scan itself, so no line may have been taken from it before. The
        // source offset is 0 because the scan already begins at the first visible pixel.
        blendScanOverOpaque(pixels, stride, scan, 0, q.width, q.height, m_alpha);
        BitBlt(m_dc, q.x, q.y, q.width, q.height, memory.get(), 0, 0, SRCCOPY);
    }
}

}  // namespace win32
}  // namespace gui
}  // namespace kavu
