// A raster image of any kind: its size, format, opacity flag and scans of its pixels. Drawing contexts
// draw images through their scans; RGBA images (IRGBAImage) also give their memory directly.
#pragma once

#include "core/object/IBase.h"
#include "core/object/P.h"
#include "core/values/CRect.h"
#include "core/values/CSize.h"
#include "gui/IImageScan.h"
#include "gui/IImageScanConverterManager.h"
#include "gui/IPixelFormat.h"

namespace kavu {
namespace gui {

// The order of these operations is part of the layout.
class IImage : public virtual IBase {
public:
    virtual CSize getSize() const = 0;
    // The cached opacity flag; nothing keeps it current by itself.
    virtual bool isOpaque() const = 0;
    // A member of the image, valid while the image lives.
    virtual P<IPixelFormat> getPixelFormat() const = 0;
    // A scan of the rectangle (null: the whole image; clipped to the image) in the given format;
    // converters come from the given manager, or the global one when it is null. Null when nothing
    // converts. The flag is handed to the scan.
    virtual P<IImageScan> createScan(const IPixelFormat* format, const CRect* rect, bool flag,
                                     IImageScanConverterManager* converters) = 0;
    // The same, raising CImageConversionError instead of returning null.
    virtual P<IImageScan> createScanOrThrow(const IPixelFormat* format, const CRect* rect, bool flag,
                                            IImageScanConverterManager* converters) = 0;
    // An object that keeps foreign pixel memory alive; the image never reads it.
    virtual void setBufferOwner(IBase* owner) = 0;
    virtual P<IBase> getBufferOwner() const = 0;
    // A second held reference of the caller's choosing; the image never reads it.
    virtual void setLinkedObject(IBase* object) = 0;
    virtual P<IBase> getLinkedObject() const = 0;
};

}  // namespace gui
}  // namespace kavu
