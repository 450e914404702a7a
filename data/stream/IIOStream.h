// A stream that is read and written: an in-stream with the write operations of its own. Classes that
// offer both directions implement it beside IOutStream.
#pragma once

#include "data/stream/IInStream.h"

namespace kavu {

// The order of these operations is part of the layout. They mean what IOutStream's do.
class IIOStream : public virtual IInStream {
public:
    virtual void writeFully(const void* data, int count) = 0;
    virtual int write(const void* data, int count) = 0;
    virtual void flush() = 0;
};

}  // namespace kavu
