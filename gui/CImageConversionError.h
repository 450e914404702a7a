// The error of a failed pixel format conversion: raised by the converter factories and the converter
// manager when no scan in the requested format can be made, and passed on by images and the scaling
// scan.
#pragma once

#include "core/errors/CError.h"
#include "core/text/String.h"
#include "gui/IPixelFormat.h"

namespace kavu {
namespace gui {

class CImageConversionError : public CError {
public:
    // "Error converting image data." without details (a null string), else
    // "Error converting image data (<details>).", both localised.
    explicit CImageConversionError(const String& details = null);
    CImageConversionError(const CImageConversionError& other) = default;

    // The error whose details are the localised text of key (English default given) with "%SOURCE%"
    // and "%DEST%" replaced by the descriptions of the two formats ("null" for a missing one).
    static CImageConversionError forFormats(const char* key, const char* englishDefault, const IPixelFormat* source,
                                            const IPixelFormat* destination);
};

}  // namespace gui
}  // namespace kavu
