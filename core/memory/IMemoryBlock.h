// IMemoryBlock: a resizable byte buffer. It holds pixel buffers, stream storage, byte-array values and
// the per-thread text buffer of CException::what. Blocks take no lock; their owner guards them.
#pragma once

#include <cstdint>

#include "core/object/IBase.h"

namespace kavu {

// The order of these operations is part of the layout. Sizes and positions are byte counts; nothing
// checks them, so callers keep them within the block.
class IMemoryBlock : public virtual IBase {
public:
    // Gives the block a buffer of exactly that capacity, cutting the size when it is larger.
    virtual void setCapacity(int32_t capacity) = 0;
    // Grows the buffer to exactly the argument when it is smaller; never shrinks.
    virtual void reserve(int32_t capacity) = 0;
    virtual int32_t getCapacity() const = 0;
    // Bytes that become part of the contents keep whatever the buffer held.
    virtual void setSize(int32_t size) = 0;
    virtual int32_t getSize() const = 0;
    // Sets every byte of the contents to the low 8 bits of value.
    virtual void fill(int value) = 0;
    virtual uint8_t* getData() = 0;
    virtual const uint8_t* getData() const = 0;
    // The contents become a copy of the bytes.
    virtual void assign(const void* bytes, int32_t length) = 0;
    // The size difference when the sizes differ; else -1, 0 or 1 by the first differing byte,
    // compared unsigned.
    virtual int compare(const IMemoryBlock* other) const = 0;
    virtual bool startsWith(const IMemoryBlock* other) const = 0;
    virtual void erase(int32_t position, int32_t count) = 0;
    // The other block may be this block itself.
    virtual void append(const IMemoryBlock* other) = 0;
    virtual void append(const void* bytes, int32_t length) = 0;
    // Makes sure the block owns its bytes before they are changed.
    virtual void makeOwned() = 0;
};

}  // namespace kavu
