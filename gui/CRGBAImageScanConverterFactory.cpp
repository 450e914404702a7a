/*
 * Decides whether a source scan can be delivered in a destination format and builds the converting
 * scan if so. createConverter makes the checks and answers null when one fails;
 * createConverterOrThrow calls it and turns that null into the error raised by throwCannotConvert.
 * No state is kept between calls.
 */
#include "gui/CRGBAImageScanConverterFactory.h"

#include "core/object/Cast.h"
#include "core/object/New.h"
#include "gui/CImageConversionError.h"
#include "gui/CRGBAImageScanConverter.h"

namespace kavu {
namespace gui {

P<IImageScan> CRGBAImageScanConverterFactory::createConverter(IImageScan* source, const IPixelFormat* destination) {
    const IRGBAPixelFormat* destinationFormat = cast<IRGBAPixelFormat>(destination);
    if (!source || !destinationFormat)
        return nullptr;
    // This reference is held to the end of the method because sourceRGBA is only a raw pointer to
    // the same object.
    P<IPixelFormat> sourceFormat = source->getPixelFormat();
    const IRGBAPixelFormat* sourceRGBA = cast<IRGBAPixelFormat>(sourceFormat.get());
    // Both layouts are tested before construction because the converter's constructor raises an
    // error for them, while this method promises null.
    if (!sourceRGBA || !CRGBAImageScanConverter::isConvertible(*sourceRGBA, true) ||
        !CRGBAImageScanConverter::isConvertible(*destinationFormat, false))
        return nullptr;
    return New<CRGBAImageScanConverter>(source, destinationFormat);
}

P<IImageScan> CRGBAImageScanConverterFactory::createConverterOrThrow(IImageScan* source,
                                                                     const IPixelFormat* destination) {
    P<IImageScan> converter = createConverter(source, destination);
    if (!converter)
        throwCannotConvert(source ? source->getPixelFormat().get() : nullptr, destination);
    return converter;
}

void CRGBAImageScanConverterFactory::throwCannotConvert(const IPixelFormat* source, const IPixelFormat* destination) {
    throw CImageConversionError::forFormats("kavu.gui.CRGBAImageScanConverter.CannotConvert",
                                            "Cannot convert from '%SOURCE%' to '%DEST%'.", source, destination);
}

}  // namespace gui
}  // namespace kavu
