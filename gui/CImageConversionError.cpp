/*
 * Builds the error's text from the inside out: forFormats puts the two format descriptions into a
 * localised detail text, and the constructor sets that text into the localised general sentence
 * for CError.
 */
#include "gui/CImageConversionError.h"

#include "core/errors/Localize.h"

namespace kavu {
namespace gui {

namespace {

String describe(const String& details) {
    if (details->isNull())
        return localize("kavu.gui.CImageConversionError.Desc.NoDetails", "Error converting image data.");
    return localize("kavu.gui.CImageConversionError.Desc", "Error converting image data (%DETAILS%).")
        .replace(String("%DETAILS%"), details);
}

String describeFormat(const IPixelFormat* format) {
    return format ? format->toString() : String("null");
}

}  // namespace

CImageConversionError::CImageConversionError(const String& details) : CError(describe(details), null) {}

CImageConversionError CImageConversionError::forFormats(const char* key, const char* englishDefault,
                                                        const IPixelFormat* source, const IPixelFormat* destination) {
    // Localising comes before replacing, so a translation can move the placeholders, and the
    // lookup key stays the same whatever the formats are.
    String details = localize(String(key), String(englishDefault))
                         .replace(String("%SOURCE%"), describeFormat(source))
                         .replace(String("%DEST%"), describeFormat(destination));
    return CImageConversionError(details);
}

}  // namespace gui
}  // namespace kavu
