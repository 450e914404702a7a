/*
 * Finds a converter by asking the registered factories in turn, newest first, until one returns a
 * scan. createConverter reports a refusal by all of them as null, and createConverterOrThrow
 * builds on it to turn that null into an error naming both formats.
 */
#include "gui/CImageScanConverterManager.h"

#include "core/collections/CArray.h"
#include "core/object/Cast.h"
#include "gui/CImageConversionError.h"

namespace kavu {
namespace gui {

CImageScanConverterManager::CImageScanConverterManager() {
    createArray(m_factories);
}

P<IImageScan> CImageScanConverterManager::createConverter(IImageScan* source, const IPixelFormat* destination) {
    // The factory added last knows the most specific conversions.
    for (int i = m_factories->getCount() - 1; i >= 0; --i) {
        IImageScanConverterFactory* factory = cast<IImageScanConverterFactory>(m_factories->getAt(i));
        if (!factory)
            continue;
        // A null result means this factory refuses the pair, so the search goes on to older ones;
        // an exception from a factory ends it.
        if (P<IImageScan> converter = factory->createConverter(source, destination))
            return converter;
    }
    return nullptr;
}

P<IImageScan> CImageScanConverterManager::createConverterOrThrow(IImageScan* source, const IPixelFormat* destination) {
    P<IImageScan> converter = createConverter(source, destination);
    if (!converter) {
        // A null source has no format to ask for, and its place in the message then reads "null".
        P<IPixelFormat> sourceFormat = source ? source->getPixelFormat() : P<IPixelFormat>();
        throw CImageConversionError::forFormats("kavu.gui.CImageScanConverterManager.CreateConverterFailed",
                                                "No suitable converter could be created from '%SOURCE%' to '%DEST%'.",
                                                sourceFormat, destination);
    }
    return converter;
}

void CImageScanConverterManager::addFactory(IImageScanConverterFactory* factory) {
    if (factory)
        m_factories->add(factory);
}

void CImageScanConverterManager::removeFactory(IImageScanConverterFactory* factory) {
    m_factories->remove(factory);
}

}  // namespace gui
}  // namespace kavu
