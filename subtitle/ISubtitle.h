// ISubtitle: one timed text of a subtitle file, from its start to its end time in seconds. The filter
// instance keeps the subtitles of a file in an array and picks the one to show for each frame time.
#pragma once

#include <cstdint>

#include "core/object/IBase.h"
#include "core/object/P.h"
#include "subtitle/ISubtitlePicture.h"

namespace subtitle {

// The order of these operations is part of the layout; rendering the picture comes third.
class ISubtitle : public virtual kavu::IBase {
public:
    virtual double getStart() const = 0;
    virtual double getEnd() const = 0;
    // The text drawn into a new picture of width x height in the colour (0xAARRGGBB; its alpha is
    // not used), with the glyph coverage as alpha. Raises when the font or the drawing surface cannot
    // be made, a width or height of 0 among other things.
    virtual kavu::P<ISubtitlePicture> render(uint32_t colour, int width, int height) = 0;
};

}  // namespace subtitle
