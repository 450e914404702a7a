// An RGBA image over one buffer, its own or foreign memory (the bits of a DIB section). The DIB
// drawing context wraps its pixels in one; the subtitle renderer reads and rewrites them directly.
#pragma once

#include <cstdint>
#include <memory>

#include "core/memory/IAllocationTracker.h"
#include "core/object/CObject.h"
#include "core/object/P.h"
#include "core/values/CSize.h"
#include "gui/CRGBAPixelFormat.h"
#include "gui/IRGBAImage.h"

namespace kavu {
namespace gui {

class CRGBAImage : public CObject, public virtual IRGBAImage {
public:
    // A null buffer makes the image allocate |stride x height| bytes (not cleared) and report them to
    // the allocation tracker once allocated; a passed buffer is used, and freed with delete[] when
    // owns is true. A stride of 0 means bytes per pixel x width; a negative one means rows bottom-up.
    // Raises CInvalidArgError for a negative size, a null format, a stride shorter than a row or more
    // than 2 GB of pixels; an adopted buffer (owns true) is freed then too.
    CRGBAImage(uint8_t* buffer, const CSize& size, const IRGBAPixelFormat* format, int stride, bool owns);
    ~CRGBAImage() override;

    CRGBAImage(const CRGBAImage&) = delete;
    CRGBAImage& operator=(const CRGBAImage&) = delete;

    CSize getSize() const override;
    bool isOpaque() const override;
    P<IPixelFormat> getPixelFormat() const override;
    P<IImageScan> createScan(const IPixelFormat* format, const CRect* rect, bool flag,
                             IImageScanConverterManager* converters) override;
    P<IImageScan> createScanOrThrow(const IPixelFormat* format, const CRect* rect, bool flag,
                                    IImageScanConverterManager* converters) override;
    void setBufferOwner(IBase* owner) override;
    P<IBase> getBufferOwner() const override;
    void setLinkedObject(IBase* object) override;
    P<IBase> getLinkedObject() const override;

    P<IRGBAPixelFormat> getRGBAPixelFormat() const override;
    const uint8_t* getBuffer() const override;
    uint8_t* getBuffer() override;
    int getBufferSize() const override;
    void fill(const uint32_t& colour, double alphaFactor) override;
    void setAlpha(double factor) override;
    const uint8_t* getFirstRow() const override;
    uint8_t* getFirstRow() override;
    void setOpaque(bool opaque) override;
    bool updateOpaque() override;
    int getStride() const override;
    void mirror() override;
    void flip() override;

private:
    int32_t m_width;
    int32_t m_height;
    CRGBAPixelFormat m_format;
    int32_t m_bytesPerPixel;
    uint8_t* m_buffer;
    int32_t m_bufferSize;
    // Set exactly when the image owns m_buffer.
    std::unique_ptr<uint8_t[]> m_ownedBuffer;
    uint8_t* m_firstRow;
    int32_t m_stride;
    bool m_opaque;
    P<IBase> m_bufferOwner;
    P<IBase> m_linkedObject;
    P<IAllocationTracker> m_tracker;
};

}  // namespace gui
}  // namespace kavu
