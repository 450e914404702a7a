// The drawing context over a GDI device context: colour, opacity, font, origin, clip stack and state
// snapshots, and the drawing operations that GDI does directly. Translucent drawing is handed to the
// blended operations, which subclasses supply; the DIB drawing context is the one there is.
//
// Every drawing operation but the image ones follows one pattern: nothing at alpha byte 0; otherwise
// it computes the logical bounds it may touch, and draws with GDI followed by finishDirect when
// canDrawDirect(bounds) holds, else calls its blended counterpart with its own arguments.
#pragma once

#include <windows.h>

#include <cstdint>

#include "core/collections/TSimpleArray.h"
#include "core/object/CObject.h"
#include "core/object/P.h"
#include "core/values/CPoint.h"
#include "core/values/CRect.h"
#include "core/win32/CScopedMemoryDC.h"
#include "core/win32/CScopedSelectObject.h"
#include "core/win32/CScopedWindowDC.h"
#include "core/win32/TScopedGdiObject.h"
#include "gui/IDrawState.h"
#include "gui/IFont.h"
#include "gui/win32/IWin32DCDraw.h"

namespace kavu {
namespace gui {
namespace win32 {

class CDCDrawBase : public CObject, public virtual IWin32DCDraw {
public:
    // Reads a snapshot. The order of these operations is part of the layout.
    class IDCDrawBaseState : public virtual IDrawState {
    public:
        virtual const uint32_t& getTextColor() const = 0;
        virtual double getBaseOpacity() const = 0;
        virtual double getOpacity() const = 0;
        virtual P<IFont> getFont() const = 0;
        virtual const CPoint& getOrigin() const = 0;
        virtual const TSimpleArray<CRect>& getClipStack() const = 0;
    };

    // A snapshot with its own copy of the clip stack, so it can be restored any number of times.
    class CDCDrawBaseState : public CObject, public virtual IDCDrawBaseState {
    public:
        CDCDrawBaseState(uint32_t textColor, double baseOpacity, double opacity, IFont* font, const CPoint& origin,
                         const TSimpleArray<CRect>& clipStack);

        CDCDrawBaseState(const CDCDrawBaseState&) = delete;
        CDCDrawBaseState& operator=(const CDCDrawBaseState&) = delete;

        const uint32_t& getTextColor() const override;
        double getBaseOpacity() const override;
        double getOpacity() const override;
        P<IFont> getFont() const override;
        const CPoint& getOrigin() const override;
        const TSimpleArray<CRect>& getClipStack() const override;

    private:
        uint32_t m_textColor;
        double m_baseOpacity;
        double m_opacity;
        P<IFont> m_font;
        CPoint m_origin;
        TSimpleArray<CRect> m_clipStack;
    };

    ~CDCDrawBase() override;

    CDCDrawBase(const CDCDrawBase&) = delete;
    CDCDrawBase& operator=(const CDCDrawBase&) = delete;

    // IDraw
    void setTextColor(const uint32_t& colour) override;
    uint32_t getTextColor() const override;
    void setOpacity(double opacity) override;
    double getOpacity() const override;
    void multiplyOpacity(double factor) override;
    // Raises CCastError for a font that is not a GDI font and CInvalidArgError for null.
    void setFont(IFont* font) override;
    P<IFont> getFont() const override;
    void offsetOrigin(const CPoint& delta) override;
    void pushClip(const CRect& rect) override;
    void popClip() override;
    void setClip(const CRect& rect) override;
    CRect getClip() const override;
    P<IDrawState> getState() const override;
    // Raises CCastError for a snapshot of another kind of context and CInvalidArgError for null.
    void setState(IDrawState* state) override;
    int getTextWidth(const String& text) override;
    CSize getTextExtent(const String& text) override;
    void setPixel(const CPoint& point) override;
    void drawLine(const CPoint& from, const CPoint& to) override;
    void frameRect(const CRect& rect) override;
    void fillRect(const CRect& rect) override;
    void drawEllipse(const CRect& bounds, int penWidth) override;
    void fillEllipse(const CRect& bounds) override;
    void drawText(const CPoint& topLeft, const String& text) override;
    void drawTextAligned(const CRect& rect, const String& text, double hAlign, double vAlign, bool clip) override;
    void drawImage(const CPoint& topLeft, IImage* image, const CRect* sourceRect, bool flag) override;
    void drawImageScaled(const CRect& destination, IImage* image, const CRect* sourceRect, bool flag) override;
    // Raises CCastError for an icon that is not a Windows icon and CInvalidArgError for null.
    void drawIcon(const CPoint& topLeft, IIcon* icon) override;
    void flush() override;

    // IWin32DCDraw
    HDC getDC() const override;

    // The rectangle the glyphs of a text drawn at topLeft may touch: its extent widened by the
    // current font's possible overhang, so repairs after GDI text also cover italic and swash
    // strokes that reach past the advance box.
    CRect getTextInkBounds(const CPoint& topLeft, const String& text);
    // The rectangle an ellipse outline of the pen width may touch: the pen is centred on the
    // bounding rectangle, so a wide one reaches half its width outside.
    static CRect getEllipseInkBounds(const CRect& bounds, int penWidth);

protected:
    typedef BOOL(WINAPI* AlphaBlendFunction)(HDC, int, int, int, int, HDC, int, int, int, int, BLENDFUNCTION);

    // Not usable until the subclass calls attach.
    CDCDrawBase();

    // Own operations; the order of these operations is part of the layout.
    // Takes over a device context; subclasses call it once, at the end of their construction.
    virtual void attach(HDC dc, HWND window, bool ownsDC);
    virtual void drawIconBlended(const CPoint& topLeft, IIcon* icon);
    virtual void setPixelBlended(const CPoint& point) = 0;
    virtual void drawLineBlended(const CPoint& from, const CPoint& to) = 0;
    virtual void frameRectBlended(const CRect& rect) = 0;
    virtual void fillRectBlended(const CRect& rect) = 0;
    virtual void drawEllipseBlended(const CRect& bounds, int penWidth) = 0;
    virtual void fillEllipseBlended(const CRect& bounds) = 0;
    virtual void drawTextBlended(const CPoint& topLeft, const String& text) = 0;
    // Stores the effective alpha that every drawing operation reads.
    virtual void setAlpha(double alpha);
    // Makes a device rectangle the GDI clip (within the base region).
    virtual void applyClip(const CRect& deviceRect);
    virtual bool canDrawDirect(const CRect& logicalBounds);
    // Runs after every direct GDI drawing operation with its bounds.
    virtual void finishDirect(const CRect& logicalBounds);

    void selectPen(int width);
    void makeBrush();
    void dropPen();
    void dropBrush();
    // The current clip moved back by the origin.
    CRect getLogicalClip() const;
    // A logical rectangle as GDI takes it: its edges clamped so that their device positions stay
    // within the range GDI accepts.
    RECT toGdiRect(const CRect& logical) const;
    // Cuts a scaled drawing's source to the image and its destination to the part that shows what
    // is left; false when nothing is left to draw.
    static bool clipScaledSource(CRect& source, CRect& destination, const CSize& imageSize);

    // What an image drawing draws: the source rectangle in the image, the whole target it fills and
    // the visible part of the target, both in the coordinates of the clip given to placeImage.
    struct ImagePlacement {
        CRect source;
        CRect target;
        CRect visible;
    };
    enum ImagePlacementResult { kNothingToDraw, kDrawPlacement, kDrawUnscaled };
    // The argument checks and source clipping that drawImage and drawImageScaled share. Nothing is
    // drawn at alpha byte 0; a null image raises CInvalidArgError naming function. The logical
    // destination (for an unscaled drawing only its top-left counts) moves by offset into the
    // clip's coordinates. kDrawUnscaled: a scaled drawing whose destination has the source's size,
    // left to drawImage with placement.source.
    ImagePlacementResult placeImage(const CRect& destination, bool scaled, IImage* image, const CRect* sourceRect,
                                    const char* function, const CPoint& offset, const CRect& clip,
                                    ImagePlacement& placement);

    HDC m_dc;
    uint32_t m_textColor;
    double m_baseOpacity;
    double m_opacity;
    P<IFont> m_font;
    CPoint m_origin;
    int m_penWidth;
    double m_alpha;
    double m_inverseAlpha;
    int m_alphaByte;
    int m_inverseAlphaByte;
    TSimpleArray<CRect> m_clipStack;
    CRect m_currentClip;
    AlphaBlendFunction m_alphaBlend;

    // The owners of the device context and of what is selected into it, declared after the font so
    // that they go first, in reverse order: the pen and brush are selected back and deleted before
    // the device context goes, and an owned device context goes before the last font selected into it.
    // An owned device context: of a window (given back with ReleaseDC) or not (deleted).
    kavu::win32::CScopedMemoryDC m_memoryDC;
    kavu::win32::CScopedWindowDC m_windowDC;
    // The font the device context had when attached, selected again when the context is not ours.
    kavu::win32::CScopedSelectObject m_attachedFont;
    kavu::win32::TScopedGdiObject<HRGN> m_baseRegion;
    kavu::win32::TScopedGdiObject<HBRUSH> m_brush;
    kavu::win32::CScopedSelectObject m_brushSelection;
    kavu::win32::TScopedGdiObject<HPEN> m_pen;
    kavu::win32::CScopedSelectObject m_penSelection;

private:
    // msimg32's AlphaBlend, looked up by the first context of the process; null when missing.
    static AlphaBlendFunction processAlphaBlend();

    // MoveToEx and LineTo of the part of the line within GDI's range, and its end point.
    void drawLineThroughGdi(const CPoint& from, const CPoint& to);
    void drawImageThroughGdi(const CRect& target, IImage* image, const CRect& source, const CSize* scaledSize,
                             int skipX, int skipY);
};

}  // namespace win32
}  // namespace gui
}  // namespace kavu
