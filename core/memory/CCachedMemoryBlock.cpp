/*
 * Blocks here circulate instead of dying: the last release hands the block to its manager, which
 * clears the block's manager pointer while it is cached and sets it again on reuse. Growth swaps
 * buffers with a second block from the same manager, so capacity and size class must always travel
 * together with the buffer.
 */
#include "core/memory/CCachedMemoryBlock.h"

#include <cstring>

#include "core/object/Atomic.h"
#include "core/object/Cast.h"

namespace kavu {

CCachedMemoryBlock::CCachedMemoryBlock(CMemoryManager* manager, int32_t size, int sizeClass)
    : m_sizeClass(sizeClass), m_manager(manager) {
    // Class 3 gives 2 << 3 = 16 bytes, enough for the sizes 8 to 15 it serves.
    m_data = new uint8_t[static_cast<uint32_t>(2) << sizeClass];
    m_capacity = static_cast<int32_t>(static_cast<uint32_t>(2) << sizeClass);
    m_size = size;
}

CCachedMemoryBlock::~CCachedMemoryBlock() {
    delete[] m_data;
}

void CCachedMemoryBlock::release() {
    if (atomicDecrement(&m_count))
        return;
    if (m_manager) {
        // Touch no member after this call: once cached, the block may already belong to another
        // thread or have been freed by a flush.
        m_manager->recycle(this);
        return;
    }
    __atomic_store_n(&m_count, kDestroyingCount, __ATOMIC_SEQ_CST);
    destroy();
}

void CCachedMemoryBlock::destroyCached() {
    __atomic_store_n(&m_count, kDestroyingCount, __ATOMIC_SEQ_CST);
    destroy();
}

void CCachedMemoryBlock::setBuffer(uint8_t* data, int32_t capacity, int sizeClass) {
    m_data = data;
    m_capacity = capacity;
    m_sizeClass = sizeClass;
}

void CCachedMemoryBlock::setCapacity(int32_t capacity) {
    if (capacity > m_capacity) {
        // Needs a manager, so it works only on a block in use. Asking for 16 bytes selects class 4
        // and brings a 32-byte buffer.
        P<IMemoryBlock> fresh = m_manager->allocate(capacity);
        CCachedMemoryBlock* other = castOrThrow<CCachedMemoryBlock>(fresh.get());
        uint8_t* data = other->m_data;
        const int32_t otherCapacity = other->m_capacity;
        const int otherClass = other->m_sizeClass;
        // The other block takes the old buffer back to the cache of the old class.
        other->setBuffer(m_data, m_capacity, m_sizeClass);
        other->m_size = m_size;
        // m_data still points to the old buffer here, because the swap has so far changed only the
        // other block; installing the new buffer first would lose the source of this copy.
        std::memcpy(data, m_data, static_cast<size_t>(m_size));
        setBuffer(data, otherCapacity, otherClass);
        fresh.release();
    }
    if (capacity < m_size)
        m_size = capacity;
}

void CCachedMemoryBlock::assign(const void* bytes, int32_t length) {
    reserve(length);
    // Growing keeps the old buffer alive in the cache, but the bytes may also lie in the current one.
    std::memmove(m_data, bytes, static_cast<size_t>(length));
    m_size = length;
}

void CCachedMemoryBlock::makeOwned() {}

}  // namespace kavu
