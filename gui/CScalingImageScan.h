// A scan that delivers its source's rectangle resized to a target size, by bilinear interpolation in
// fixed point (11-bit weights, 20-bit horizontal steps). The drawing contexts use it to draw an image
// into a rectangle of another size. Equal sizes pass the source through untouched; sources other than
// 8-bit channels in 3 or 4 bytes are first converted into a working layout.
#pragma once

#include <cstdint>
#include <memory>

#include "core/object/CObject.h"
#include "core/object/P.h"
#include "core/values/CSize.h"
#include "gui/IImageScan.h"
#include "gui/IRGBAPixelFormat.h"

namespace kavu {
namespace gui {

class CScalingImageScan : public CObject, public virtual IImageScan {
public:
    // Raises CImageConversionError when the source needs a conversion that nothing provides, and
    // CInvalidArgError for a null source.
    CScalingImageScan(IImageScan* source, const CSize& target);
    // Lines of only the columns [firstColumn, firstColumn + columnCount) of each target line, for a
    // drawing that shows no more of them: the cost follows what is visible, not the zoom.
    CScalingImageScan(IImageScan* source, const CSize& target, int firstColumn, int columnCount);
    ~CScalingImageScan() override;

    CScalingImageScan(const CScalingImageScan&) = delete;
    CScalingImageScan& operator=(const CScalingImageScan&) = delete;

    // (0, 0, target width, target height) in both modes.
    CRect getRect() const override;
    P<IPixelFormat> getPixelFormat() const override;
    const uint8_t* getLine(int plane) override;
    int getLineSize(int plane) const override;
    int getLineIndex() const override;
    bool nextLine() override;
    // May stop one past the last line, where nextLine then fails.
    int skipLines(int n) override;
    void reset() override;

private:
    void seekSource(int line);
    void computeLine();

    P<IImageScan> m_source;
    int32_t m_targetWidth;
    int32_t m_targetHeight;
    int32_t m_firstColumn;
    int32_t m_columnCount;
    int32_t m_sourceWidth;
    int32_t m_sourceHeight;
    P<IRGBAPixelFormat> m_workingFormat;
    int32_t m_lineIndex;
    int32_t m_cachedSourceRow;
    std::unique_ptr<uint8_t[]> m_rowCopy;
    std::unique_ptr<uint8_t[]> m_outputLine;
    bool m_lineComputed;
    bool m_scaling;
    // 3 or 4 while scaling; the source's (0 when unknown) when passing it through.
    int32_t m_bytesPerPixel;
};

}  // namespace gui
}  // namespace kavu
