// A packed pixel layout: a pixel is an unsigned little-endian integer of 1 to 4 bytes in which red,
// green, blue and alpha each occupy a run of bits. Converters, images and scans compare and read it.
#pragma once

#include "gui/IPixelFormat.h"

namespace kavu {
namespace gui {

// The order of these operations is part of the layout.
class IRGBAPixelFormat : public IPixelFormat {
public:
    // Channel numbers for getChannelBits and getChannelOffset.
    enum Channel { RED = 0, GREEN = 1, BLUE = 2, ALPHA = 3 };

    virtual int getBitsPerPixel() const = 0;
    virtual int getRedBits() const = 0;
    virtual int getGreenBits() const = 0;
    virtual int getBlueBits() const = 0;
    // 0 when the layout has no alpha.
    virtual int getAlphaBits() const = 0;
    // An offset is the number of the channel's lowest bit, counted from bit 0 of the pixel value.
    virtual int getRedOffset() const = 0;
    virtual int getGreenOffset() const = 0;
    virtual int getBlueOffset() const = 0;
    virtual int getAlphaOffset() const = 0;
    // The channel is not range-tested: callers pass 0 to 3.
    virtual int getChannelBits(int channel) const = 0;
    virtual int getChannelOffset(int channel) const = 0;
};

}  // namespace gui
}  // namespace kavu
