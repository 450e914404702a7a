// The one converter factory of the system: converts between any two packed RGBA layouts with
// CRGBAImageScanConverter. The global converter manager is created holding one.
#pragma once

#include "core/object/CObject.h"
#include "core/object/P.h"
#include "gui/IImageScanConverterFactory.h"

namespace kavu {
namespace gui {

class CRGBAImageScanConverterFactory : public CObject, public virtual IImageScanConverterFactory {
public:
    CRGBAImageScanConverterFactory() = default;

    // A converter when both formats are RGBA layouts it can convert (equal ones included), else null.
    P<IImageScan> createConverter(IImageScan* source, const IPixelFormat* destination) override;
    P<IImageScan> createConverterOrThrow(IImageScan* source, const IPixelFormat* destination) override;

    // CImageConversionError "Cannot convert from '<source>' to '<destination>'.", naming both formats
    // by their descriptions.
    [[noreturn]] static void throwCannotConvert(const IPixelFormat* source, const IPixelFormat* destination);
};

}  // namespace gui
}  // namespace kavu
