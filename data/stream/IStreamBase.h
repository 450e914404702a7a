// The root of the byte stream interfaces: position, size, closing and the URI a stream was opened
// for. Disk files, memory blocks, texts and the wrapping streams all answer it.
#pragma once

#include <cstdint>

#include "core/object/IBase.h"
#include "core/object/P.h"
#include "data/uri/IURI.h"

namespace kavu {

// The order of these operations is part of the layout. Positions and sizes are 64-bit byte counts.
class IStreamBase : public virtual IBase {
public:
    virtual int64_t getPosition() = 0;
    // -1 when the stream cannot know it.
    virtual int64_t getSize() = 0;
    virtual bool isClosed() = 0;
    // Closing a closed stream does nothing.
    virtual void close() = 0;
    // Null for streams that were not opened for a URI.
    virtual P<IURI> getURI() = 0;
};

}  // namespace kavu
