// A font described by face name, size, style bits and quality, with the vertical metrics that text
// layout needs for line heights. Made by the font factory; drawing contexts select it to draw text.
#pragma once

#include "core/object/IBase.h"
#include "core/object/P.h"
#include "core/object/PFrail.h"
#include "core/text/String.h"

namespace kavu {
namespace gui {

// The order of these operations is part of the layout.
class IFont : public virtual IBase {
public:
    // Style bits.
    enum Style { kBold = 1, kItalic = 2, kUnderline = 4, kStrikeOut = 8 };
    // Qualities; any other value means the system's default.
    enum Quality { kDefaultQuality = -1, kNotAntialiased = 0, kAntialiased = 1 };

    // The face name as the system reports it, which is a substitute's when the name asked for is
    // not installed.
    virtual String getName() const = 0;
    virtual int getStyle() const = 0;
    // 1, 0 or -1.
    virtual int getQuality() const = 0;
    // The cell height in pixels, scaled to 96 dots per inch.
    virtual int getSize() const = 0;
    virtual int getAscent() const = 0;
    virtual int getDescent() const = 0;
    virtual int getExternalLeading() const = 0;
    // A font like this one with another size and style; -1 keeps this font's value. The frail
    // reference is reserved: callers pass a null one.
    virtual P<IFont> createDerivedFont(int size, int style, PFrail<IBase> reserved) const = 0;
};

}  // namespace gui
}  // namespace kavu
