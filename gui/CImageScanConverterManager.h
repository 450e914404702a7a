// The process-wide converter manager (getGlobal<IImageScanConverterManager>): a list of converter
// factories asked from the newest to the oldest. Its creator adds the RGBA converter factory.
#pragma once

#include "core/collections/IArray.h"
#include "core/object/CObject.h"
#include "core/object/P.h"
#include "gui/IImageScanConverterManager.h"

namespace kavu {
namespace gui {

class CImageScanConverterManager : public CObject, public virtual IImageScanConverterManager {
public:
    // Starts with an empty list.
    CImageScanConverterManager();

    P<IImageScan> createConverter(IImageScan* source, const IPixelFormat* destination) override;
    // CImageConversionError "No suitable converter could be created from '<source>' to
    // '<destination>'." when every factory refuses.
    P<IImageScan> createConverterOrThrow(IImageScan* source, const IPixelFormat* destination) override;
    // Appends with a reference; null is not added.
    void addFactory(IImageScanConverterFactory* factory) override;
    // Removes the first entry that is the factory.
    void removeFactory(IImageScanConverterFactory* factory) override;

private:
    P<IArray> m_factories;
};

}  // namespace gui
}  // namespace kavu
