// ISubtitlePicture: the rendered picture of one subtitle, as the host receives it from the frame call:
// 4 bytes per pixel in the order red, green, blue, alpha, rows top-down with a positive stride.
// ISubtitle::render makes it; the filter instance holds it while its subtitle is current.
#pragma once

#include <cstdint>

#include "core/object/IBase.h"

namespace subtitle {

// The order of these operations is part of the layout.
class ISubtitlePicture : public virtual kavu::IBase {
public:
    virtual int getWidth() const = 0;
    virtual int getHeight() const = 0;
    // The top row.
    virtual const uint8_t* getData() const = 0;
    // Bytes from one row to the next; positive.
    virtual int getStride() const = 0;
};

}  // namespace subtitle
