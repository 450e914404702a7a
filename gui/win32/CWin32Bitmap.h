// The owner of a DIB section's bitmap handle. An image over the section's bits holds it as its buffer
// owner, so the pixels stay valid for as long as anyone holds the image; it is no image itself.
#pragma once

#include <windows.h>

#include "core/object/CObject.h"
#include "core/win32/TScopedGdiObject.h"
#include "gui/IImage.h"
#include "gui/win32/IWin32Bitmap.h"

namespace kavu {
namespace gui {
namespace win32 {

class CWin32Bitmap : public CObject, public virtual IWin32Bitmap, public virtual IImage {
public:
    // Takes over the handle and deletes it at destruction.
    explicit CWin32Bitmap(HBITMAP bitmap);
    ~CWin32Bitmap() override;

    CWin32Bitmap(const CWin32Bitmap&) = delete;
    CWin32Bitmap& operator=(const CWin32Bitmap&) = delete;

    HBITMAP getBitmap() const override;

    // The image operations raise CException "Not implemented": the pixels are read through the
    // image that the bitmap keeps alive.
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

private:
    kavu::win32::TScopedGdiObject<HBITMAP> m_bitmap;
};

}  // namespace win32
}  // namespace gui
}  // namespace kavu
