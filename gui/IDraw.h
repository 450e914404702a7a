// A 2-D drawing context: text colour, opacity, font, drawing origin and a stack of clip rectangles,
// then pixels, lines, rectangles, ellipses, text, images and icons. The text layout tools and the
// subtitle renderer draw through it.
//
// Coordinates passed in are logical: relative to the drawing origin. Colours are Windows COLORREF
// values (red in bits 0-7, green 8-15, blue 16-23).
#pragma once

#include <cstdint>

#include "core/object/IBase.h"
#include "core/object/P.h"
#include "core/text/String.h"
#include "core/values/CPoint.h"
#include "core/values/CRect.h"
#include "core/values/CSize.h"
#include "filesystem/icons/IIcon.h"
#include "gui/IDrawState.h"
#include "gui/IFont.h"
#include "gui/IImage.h"

namespace kavu {
namespace gui {

// The order of these operations is part of the layout.
class IDraw : public virtual IBase {
public:
    virtual void setTextColor(const uint32_t& colour) = 0;
    virtual uint32_t getTextColor() const = 0;
    // Clamped to [0, 1]; drawing uses it times the base opacity that multiplyOpacity builds up.
    virtual void setOpacity(double opacity) = 0;
    // The opacity last set, not the effective one.
    virtual double getOpacity() const = 0;
    virtual void multiplyOpacity(double factor) = 0;
    virtual void setFont(IFont* font) = 0;
    virtual P<IFont> getFont() const = 0;
    virtual void offsetOrigin(const CPoint& delta) = 0;
    // Narrows the clip to its intersection with the rectangle.
    virtual void pushClip(const CRect& rect) = 0;
    // Never removes the context's base clip.
    virtual void popClip() = 0;
    // Replaces the innermost pushed clip by the rectangle within the clip below it.
    virtual void setClip(const CRect& rect) = 0;
    virtual CRect getClip() const = 0;
    virtual P<IDrawState> getState() const = 0;
    virtual void setState(IDrawState* state) = 0;
    virtual int getTextWidth(const String& text) = 0;
    virtual CSize getTextExtent(const String& text) = 0;
    virtual void setPixel(const CPoint& point) = 0;
    // Both end points included.
    virtual void drawLine(const CPoint& from, const CPoint& to) = 0;
    virtual void frameRect(const CRect& rect) = 0;
    virtual void fillRect(const CRect& rect) = 0;
    virtual void drawEllipse(const CRect& bounds, int penWidth) = 0;
    virtual void fillEllipse(const CRect& bounds) = 0;
    virtual void drawText(const CPoint& topLeft, const String& text) = 0;
    // One line placed in the rectangle: 0 aligns left or top, 0.5 centres, 1 aligns right or bottom.
    virtual void drawTextAligned(const CRect& rect, const String& text, double hAlign, double vAlign, bool clip) = 0;
    // sourceRect null means the whole image; the flag is not read.
    virtual void drawImage(const CPoint& topLeft, IImage* image, const CRect* sourceRect, bool flag) = 0;
    virtual void drawImageScaled(const CRect& destination, IImage* image, const CRect* sourceRect, bool flag) = 0;
    virtual void drawIcon(const CPoint& topLeft, IIcon* icon) = 0;
    // Does nothing in the GDI contexts; callers call it before they read the pixels.
    virtual void flush() = 0;
};

}  // namespace gui
}  // namespace kavu
