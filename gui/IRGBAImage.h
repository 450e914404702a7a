// An image of packed RGBA pixels in one buffer with a signed row stride. A negative stride means rows
// bottom-up; the first-row pointer always addresses the top row. The DIB drawing context hands its
// pixels out this way, and the subtitle renderer rewrites them in place.
#pragma once

#include <cstdint>

#include "core/object/P.h"
#include "gui/IImage.h"
#include "gui/IRGBAPixelFormat.h"

namespace kavu {
namespace gui {

// The order of these operations is part of the layout.
class IRGBAImage : public IImage {
public:
    virtual P<IRGBAPixelFormat> getRGBAPixelFormat() const = 0;
    // The lowest address of the pixel memory, or null.
    virtual const uint8_t* getBuffer() const = 0;
    virtual uint8_t* getBuffer() = 0;
    // |stride x height| bytes.
    virtual int getBufferSize() const = 0;
    // Every pixel set to a COLORREF colour (red in bits 0-7, green 8-15, blue 16-23) with alpha at
    // alphaFactor of its maximum; the opaque flag becomes (alphaFactor == 1.0).
    virtual void fill(const uint32_t& colour, double alphaFactor) = 0;
    // Every pixel's alpha set to factor of its maximum, colours kept; the flag becomes (factor == 1.0).
    virtual void setAlpha(double factor) = 0;
    // The address of the top row.
    virtual const uint8_t* getFirstRow() const = 0;
    virtual uint8_t* getFirstRow() = 0;
    // Stores the flag without looking at the pixels.
    virtual void setOpaque(bool opaque) = 0;
    // Sets the flag from the pixels: true when every alpha is at its maximum or there is no alpha.
    virtual bool updateOpaque() = 0;
    // The signed distance in bytes from one row to the row below it.
    virtual int getStride() const = 0;
    // Reverses the pixels within every row.
    virtual void mirror() = 0;
    // Turns the image upside down by moving the first row and negating the stride, not the bytes.
    virtual void flip() = 0;
};

}  // namespace gui
}  // namespace kavu
