// A maker of scans that deliver another scan's lines in another pixel format. The global converter
// manager holds the factories; images and the scaling scan ask it when formats differ.
#pragma once

#include "core/object/IBase.h"
#include "core/object/P.h"
#include "gui/IImageScan.h"
#include "gui/IPixelFormat.h"

namespace kavu {
namespace gui {

// The order of these operations is part of the layout.
class IImageScanConverterFactory : public virtual IBase {
public:
    // Null when this factory cannot convert.
    virtual P<IImageScan> createConverter(IImageScan* source, const IPixelFormat* destination) = 0;
    // The same, raising CImageConversionError instead of returning null.
    virtual P<IImageScan> createConverterOrThrow(IImageScan* source, const IPixelFormat* destination) = 0;
};

}  // namespace gui
}  // namespace kavu
