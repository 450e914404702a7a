// A caching allocator of memory blocks: blocks that their users release come back to it and serve
// later requests of the same size class. Peekable and base64 streams take their buffers from one.
#pragma once

#include <cstdint>

#include "core/memory/IMemoryBlock.h"
#include "core/object/IBase.h"
#include "core/object/P.h"

namespace kavu {

// The order of these operations is part of the layout.
class IMemoryManager : public virtual IBase {
public:
    // A block whose size is the argument; its contents are not cleared.
    virtual P<IMemoryBlock> allocate(int32_t size) = 0;
    // Frees every cached block.
    virtual void flush() = 0;
    // The bytes held in the cache, counted as 2^c per block of class c (half their capacity).
    virtual uint32_t getCachedSize() = 0;
};

}  // namespace kavu
