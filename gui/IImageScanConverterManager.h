// The process-wide list of converter factories (getGlobal<IImageScanConverterManager>); as a factory
// itself it asks the newest factory first.
#pragma once

#include "core/globals/CGlobalObjFactory.h"
#include "core/object/P.h"
#include "gui/IImageScanConverterFactory.h"

namespace kavu {
namespace gui {

// The order of these operations is part of the layout.
class IImageScanConverterManager : public IImageScanConverterFactory {
public:
    virtual void addFactory(IImageScanConverterFactory* factory) = 0;
    virtual void removeFactory(IImageScanConverterFactory* factory) = 0;
};

}  // namespace gui

// The global manager comes with the RGBA converter factory (gui/GuiBindings.cpp).
template <>
P<gui::IImageScanConverterManager> createGlobal<gui::IImageScanConverterManager>();

}  // namespace kavu
