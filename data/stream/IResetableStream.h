// A stream that can go back to a place marked earlier.
#pragma once

#include "core/object/P.h"
#include "data/stream/IStreamBase.h"
#include "data/stream/IStreamMarker.h"

namespace kavu {

// The order of these operations is part of the layout.
class IResetableStream : public virtual IStreamBase {
public:
    // A marker holding the current position.
    virtual P<IStreamMarker> mark() = 0;
    // Back to the marker's position. A marker of another stream class raises CCastError.
    virtual void reset(IStreamMarker* marker) = 0;
};

}  // namespace kavu
