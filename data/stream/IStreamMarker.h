// An opaque place in a stream, handed out by mark and taken back by reset. Each seekable stream class
// derives its own marker interface from it, which adds the position.
#pragma once

#include "core/object/IBase.h"

namespace kavu {

// The order of these operations is part of the layout.
class IStreamMarker : public virtual IBase {
public:
    // Does nothing; it gives the interface a slot of its own.
    virtual void noop() = 0;
};

}  // namespace kavu
