// The drawing context over a 32-bit top-down DIB section of its own, whose pixels are also an RGBA
// image. GDI draws into it only when nothing needs blending, after which the drawn bounds get their
// alpha back; translucent pixels and rectangles are blended per pixel, translucent shapes and text
// are drawn by GDI into a temporary DIB over a key colour and blended back. The subtitle renderer
// draws its text through it and keeps the image.
#pragma once

#include <windows.h>

#include "core/object/P.h"
#include "core/values/CSize.h"
#include "core/win32/CScopedSelectObject.h"
#include "gui/IImageDraw.h"
#include "gui/IRGBAImage.h"
#include "gui/win32/CDCDrawBase.h"
#include "gui/win32/IWin32Bitmap.h"

namespace kavu {
namespace gui {
namespace win32 {

class CDIBDraw : public CDCDrawBase, public virtual IImageDraw {
public:
    // Every pixel starts opaque black. Raises CError when the memory device context or the DIB
    // section cannot be made (a width or height of 0 among other things).
    explicit CDIBDraw(const CSize& size);
    ~CDIBDraw() override;

    CDIBDraw(const CDIBDraw&) = delete;
    CDIBDraw& operator=(const CDIBDraw&) = delete;

    // The image keeps the pixels after the drawing context is gone.
    P<IImage> getImage() const override;
    P<IRGBAImage> getRGBAImage() const;

    void drawImage(const CPoint& topLeft, IImage* image, const CRect* sourceRect, bool flag) override;
    void drawImageScaled(const CRect& destination, IImage* image, const CRect* sourceRect, bool flag) override;

    // For a surface whose alpha bytes nobody reads, such as a coverage drawing that is read by its
    // colour: direct GDI drawing then leaves the alpha of what it drew as GDI wrote it instead of
    // making it opaque again. On at first.
    void setAlphaRepair(bool repair) { m_alphaRepair = repair; }
    // The part of the image (in image coordinates) that direct GDI drawing may have touched since
    // the last call, which empties it; GDI's batch is flushed. Blended drawing is not counted.
    CRect takeDirectBounds();

protected:
    bool canDrawDirect(const CRect& logicalBounds) override;
    void finishDirect(const CRect& logicalBounds) override;
    void setPixelBlended(const CPoint& point) override;
    void drawLineBlended(const CPoint& from, const CPoint& to) override;
    void frameRectBlended(const CRect& rect) override;
    void fillRectBlended(const CRect& rect) override;
    void drawEllipseBlended(const CRect& bounds, int penWidth) override;
    void fillEllipseBlended(const CRect& bounds) override;
    void drawTextBlended(const CPoint& topLeft, const String& text) override;

private:
    class CPreparedTemporary;

    // The image bounds in logical coordinates.
    CRect getLogicalImageBounds() const;
    // Fills the visible part of bounds in the temporary drawing with the key colour of the text
    // colour and gives it this context's origin and clip; false when nothing of bounds is visible.
    bool prepareTemporary(const CRect& bounds);
    // Turns the temporary drawing's pixels in bounds into coverage of the colour and blends them into
    // this image; a CPreparedTemporary made after the preparation undoes it.
    void blendTemporaryBack(const CRect& bounds, uint32_t colour, bool asText);

    // The clip given to the image drawing helper: the current clip within the image.
    CRect getDeviceDrawingClip() const;
    // The image to read a drawing's source from: the image itself, or, when its pixels share memory
    // with this image's, a copy of the source rectangle (which source then describes in the copy),
    // so that every pixel is read before the drawing writes over it.
    P<IImage> readableSource(IImage* image, CRect& source) const;

    P<IWin32Bitmap> m_bitmap;
    P<IRGBAImage> m_image;
    int m_width;
    int m_height;
    P<CDIBDraw> m_temporary;
    bool m_alphaRepair;
    CRect m_directBounds;
    // The DIB section stays selected into the device context while the context exists; declared
    // last, it is selected out first, before the temporary drawing, the image and the bitmap go.
    kavu::win32::CScopedSelectObject m_bitmapSelection;
};

}  // namespace win32
}  // namespace gui
}  // namespace kavu
