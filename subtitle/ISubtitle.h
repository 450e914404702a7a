// ISubtitle: one timed text of a subtitle file, from its start to its end time in seconds. The filter
// instance keeps the subtitles of a file in an array and picks the one to show for each frame time.
#pragma once

#include "core/object/IBase.h"

namespace subtitle {

// The order of these operations is part of the layout; rendering the picture comes third.
class ISubtitle : public virtual kavu::IBase {
public:
    virtual double getStart() const = 0;
    virtual double getEnd() const = 0;
};

}  // namespace subtitle
