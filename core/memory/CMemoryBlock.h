// CMemoryBlock: a memory block on the heap that grows to exactly the size asked for. New<CMemoryBlock>
// (size) is the maker the rest of the system uses (the filter's blank frame, what()'s buffer, base64
// decoding, the registry store). Callers that append often reserve ahead themselves.
#pragma once

#include <cstdint>

#include "core/memory/CMemoryBlockBase.h"

namespace kavu {

class CMemoryBlock : public CMemoryBlockBase {
public:
    // A block of size bytes: a copy of initialBytes when given, else bytes that are not cleared.
    explicit CMemoryBlock(int32_t size = 0, const void* initialBytes = nullptr);
    ~CMemoryBlock() override;

    // A new buffer of exactly that many bytes (none for 0 or less); the contents that fit are kept.
    // The buffer is obtained before anything changes, so std::bad_alloc leaves the block as it was.
    void setCapacity(int32_t capacity) override;
    void assign(const void* bytes, int32_t length) override;
    // Nothing: a heap block always owns its bytes.
    void makeOwned() override;
};

}  // namespace kavu
