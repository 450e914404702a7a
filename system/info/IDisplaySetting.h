// IDisplaySetting: one mode of a display device, as the display descriptions list them.
#pragma once

#include "core/object/IBase.h"

namespace kavu {

// The order of these operations is part of the layout.
class IDisplaySetting : public virtual IBase {
public:
    // In pixels.
    virtual int getWidth() const = 0;
    virtual int getHeight() const = 0;
    // In Hz.
    virtual int getFrequency() const = 0;
    virtual int getBitsPerPixel() const = 0;
    // The position on the desktop.
    virtual int getX() const = 0;
    virtual int getY() const = 0;
    // Dots per inch.
    virtual int getLogPixels() const = 0;
};

}  // namespace kavu
