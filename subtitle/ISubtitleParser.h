// ISubtitleParser: reads a subtitle source into its subtitles. The filter instance makes one when it
// needs the subtitles of its file and keeps the array it returns.
#pragma once

#include "core/collections/IArray.h"
#include "core/object/IBase.h"
#include "core/object/P.h"

namespace subtitle {

// The order of these operations is part of the layout.
class ISubtitleParser : public virtual kavu::IBase {
public:
    // The subtitles of the source in file order, each an ISubtitle, in a new array at every call.
    virtual kavu::P<kavu::IArray> parse() = 0;
};

}  // namespace subtitle
