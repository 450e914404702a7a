// A scan that delivers another scan's lines in another packed RGBA layout, through one lookup table
// per channel (channels of equal depths share one). Made by the RGBA converter factory for images
// and the scaling scan; each line is converted once, when it is first read.
#pragma once

#include <cstdint>
#include <memory>

#include "core/object/CObject.h"
#include "core/object/P.h"
#include "gui/CRGBAPixelFormat.h"
#include "gui/IImageScan.h"
#include "gui/IRGBAPixelFormat.h"

namespace kavu {
namespace gui {

class CRGBAImageScanConverter : public CObject, public virtual IImageScan {
public:
    // Raises CCastError when the source's format is not RGBA, and CImageConversionError when either
    // layout cannot be converted (see isConvertible).
    CRGBAImageScanConverter(IImageScan* source, const IRGBAPixelFormat* destination);
    ~CRGBAImageScanConverter() override;

    CRGBAImageScanConverter(const CRGBAImageScanConverter&) = delete;
    CRGBAImageScanConverter& operator=(const CRGBAImageScanConverter&) = delete;

    // Whether a packed layout can take part in a conversion: 1 to 32 bits per pixel, and every
    // present channel inside a 32-bit value; a source channel has at most 16 bits, the size of its
    // table.
    static bool isConvertible(const IRGBAPixelFormat& format, bool asSource);

    CRect getRect() const override;
    P<IPixelFormat> getPixelFormat() const override;
    // The converted current line; null while the source has no current line.
    const uint8_t* getLine(int plane) override;
    int getLineSize(int plane) const override;
    int getLineIndex() const override;
    bool nextLine() override;
    int skipLines(int n) override;
    void reset() override;

private:
    void convertLine(const uint8_t* source, int pixels);

    P<IImageScan> m_source;
    CRGBAPixelFormat m_format;
    int32_t m_width;
    int32_t m_bufferSize;
    std::unique_ptr<uint8_t[]> m_buffer;
    bool m_converted;
    int32_t m_sourceBytesPerPixel;
    int32_t m_destBytesPerPixel;
    int32_t m_destOffsets[4];
    int32_t m_sourceOffsets[4];
    uint32_t m_sourceMasks[4];
    const uint32_t* m_tables[4];
    std::unique_ptr<uint32_t[]> m_ownedTables[4];
    // Every channel's table is the identity or a constant, so a line converts by shifts and masks.
    bool m_shiftOnly;
    uint32_t m_constant;
};

}  // namespace gui
}  // namespace kavu
