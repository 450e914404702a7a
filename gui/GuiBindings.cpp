// The creators that bind the imaging and drawing subsystem's global interfaces to their classes.

#include "core/globals/CGlobalObjFactory.h"
#include "core/object/New.h"
#include "gui/CImageScanConverterManager.h"
#include "gui/CRGBAImageScanConverterFactory.h"
#include "gui/IFontFactory.h"
#include "gui/IImageScanConverterManager.h"
#include "gui/win32/CFontFactory.h"

namespace kavu {

template <>
P<gui::IImageScanConverterManager> createGlobal<gui::IImageScanConverterManager>() {
    P<gui::IImageScanConverterManager> manager = New<gui::CImageScanConverterManager>();
    manager->addFactory(New<gui::CRGBAImageScanConverterFactory>());
    return manager;
}

template <>
P<gui::IFontFactory> createGlobal<gui::IFontFactory>() {
    return New<gui::win32::CFontFactory>();
}

}  // namespace kavu
