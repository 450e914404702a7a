// The state and the common operations of the two memory block classes (CMemoryBlock on the heap,
// CCachedMemoryBlock in a memory manager's size class). Each subclass decides how a buffer is
// obtained (setCapacity), how bytes are assigned and what owning its bytes means.
#pragma once

#include <cstdint>

#include "core/memory/IMemoryBlock.h"
#include "core/object/CObject.h"
#include "data/stream/ISerializable.h"

namespace kavu {

class CMemoryBlockBase : public CObject, public virtual IMemoryBlock, public virtual ISerializable {
public:
    CMemoryBlockBase() = default;
    CMemoryBlockBase(const CMemoryBlockBase&) = delete;
    CMemoryBlockBase& operator=(const CMemoryBlockBase&) = delete;

    void reserve(int32_t capacity) override;
    int32_t getCapacity() const override;
    void setSize(int32_t size) override;
    int32_t getSize() const override;
    void fill(int value) override;
    uint8_t* getData() override;
    const uint8_t* getData() const override;
    int compare(const IMemoryBlock* other) const override;
    bool startsWith(const IMemoryBlock* other) const override;
    void erase(int32_t position, int32_t count) override;
    void append(const IMemoryBlock* other) override;
    void append(const void* bytes, int32_t length) override;

    // The size as a 32-bit integer, then the contents.
    void writeTo(IOutStream* out) const override;
    // The size, then exactly that many bytes; a negative size raises CParseError.
    bool readFrom(IInStream* in) override;

protected:
    // Invariant: 0 <= m_size <= m_capacity; m_data is null while the capacity is 0.
    uint8_t* m_data = nullptr;
    int32_t m_capacity = 0;
    int32_t m_size = 0;
};

}  // namespace kavu
