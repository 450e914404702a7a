/*
 * Every resize to a new capacity allocates a fresh buffer, copies what fits and frees the old one,
 * so pointers from getData do not survive it. Assigning relies on the inherited setSize, which
 * comes back to setCapacity only when the buffer is too small.
 */
#include "core/memory/CMemoryBlock.h"

#include <cstring>
#include <functional>

namespace kavu {

CMemoryBlock::CMemoryBlock(int32_t size, const void* initialBytes) {
    // Size 0 allocates nothing, and the data pointer stays null.
    if (size != 0) {
        setSize(size);
        if (initialBytes)
            std::memcpy(m_data, initialBytes, static_cast<size_t>(size));
    }
}

CMemoryBlock::~CMemoryBlock() {
    delete[] m_data;
}

void CMemoryBlock::setCapacity(int32_t capacity) {
    uint8_t* buffer = capacity > 0 ? new uint8_t[static_cast<size_t>(capacity)] : nullptr;
    // The size is cut before the copy so that the copy fits: 10 bytes going to capacity 4 keep the
    // first 4.
    if (capacity < m_size)
        m_size = capacity > 0 ? capacity : 0;
    if (m_size > 0)
        std::memcpy(buffer, m_data, static_cast<size_t>(m_size));
    delete[] m_data;
    m_data = buffer;
    m_capacity = capacity > 0 ? capacity : 0;
}

void CMemoryBlock::assign(const void* bytes, int32_t length) {
    const uint8_t* source = static_cast<const uint8_t*>(bytes);
    // std::less orders even pointers into unrelated buffers, for which a plain < promises no
    // consistent result.
    if (m_data && !std::less<const uint8_t*>()(source, m_data) &&
        std::less<const uint8_t*>()(source, m_data + m_capacity)) {
        // Bytes of this very block: keep them where they are while the size changes.
        int32_t offset = static_cast<int32_t>(source - m_data);
        // The source range must end within the buffer, so length is at most the capacity and
        // setSize below does not reallocate. The ranges may overlap, hence memmove.
        std::memmove(m_data, m_data + offset, static_cast<size_t>(length));
        setSize(length);
        return;
    }
    setSize(length);
    if (length > 0)
        std::memcpy(m_data, source, static_cast<size_t>(length));
}

void CMemoryBlock::makeOwned() {}

}  // namespace kavu
