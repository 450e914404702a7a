// The basic scan over an RGBA image: lines point into the image's own memory, in the image's format,
// without copying. Images make it in createScan; converters and the scaling scan read it.
#pragma once

#include <cstdint>

#include "core/object/CObject.h"
#include "core/object/P.h"
#include "core/values/CRect.h"
#include "gui/CRGBAPixelFormat.h"
#include "gui/IImageScan.h"
#include "gui/IRGBAImage.h"

namespace kavu {
namespace gui {

class CRGBAImageScan : public CObject, public virtual IImageScan {
public:
    // The rectangle (null: the whole image) is clipped to the image, so no line reaches outside its
    // buffer. The flag is accepted and not read. Raises CInvalidArgError for a null image.
    CRGBAImageScan(IRGBAImage* image, const CRect* rect, bool flag);

    CRect getRect() const override;
    P<IPixelFormat> getPixelFormat() const override;
    // The current line inside the image's memory (writing through it changes the image); null before
    // the first line. Raises CInvalidArgError for a plane other than 0.
    const uint8_t* getLine(int plane) override;
    int getLineSize(int plane) const override;
    int getLineIndex() const override;
    bool nextLine() override;
    // Stops at the last line; a negative n moves nothing.
    int skipLines(int n) override;
    void reset() override;

private:
    P<IRGBAImage> m_image;
    CRect m_rect;
    CRGBAPixelFormat m_format;
    int32_t m_bytesPerPixel;
    // The rectangle's top row; the current line is this plus stride x line index.
    const uint8_t* m_top;
    int32_t m_lineIndex;
    int32_t m_lineSize;
    int32_t m_stride;
};

}  // namespace gui
}  // namespace kavu
