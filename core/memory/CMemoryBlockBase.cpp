/*
 * Operations shared by both block classes, written against m_data, m_capacity and m_size. Whatever
 * makes the contents longer passes through setSize and reserve to the subclass's setCapacity,
 * which may replace m_data, so a pointer taken before such a call can be stale after it.
 */
#include "core/memory/CMemoryBlockBase.h"

#include <cstring>
#include <functional>

#include "core/memory/CheckedSize.h"

namespace kavu {

void CMemoryBlockBase::reserve(int32_t capacity) {
    if (m_capacity < capacity)
        setCapacity(capacity);
}

int32_t CMemoryBlockBase::getCapacity() const {
    return m_capacity;
}

// Shrinking only lowers the size and keeps the buffer. If growing throws, the old size stands.
void CMemoryBlockBase::setSize(int32_t size) {
    reserve(size);
    m_size = size;
}

int32_t CMemoryBlockBase::getSize() const {
    return m_size;
}

void CMemoryBlockBase::fill(int value) {
    makeOwned();
    if (m_size > 0)
        std::memset(m_data, value & 0xFF, static_cast<size_t>(m_size));
}

uint8_t* CMemoryBlockBase::getData() {
    return m_data;
}

const uint8_t* CMemoryBlockBase::getData() const {
    return m_data;
}

int CMemoryBlockBase::compare(const IMemoryBlock* other) const {
    int32_t otherSize = other->getSize();
    // Length outranks content, so this is not dictionary order: a 3-byte block sorts before any
    // 4-byte one. Callers should test only the sign.
    if (m_size != otherSize)
        return m_size - otherSize;
    const uint8_t* theirs = other->getData();
    for (int32_t i = 0; i < m_size; ++i) {
        if (m_data[i] != theirs[i])
            return m_data[i] < theirs[i] ? -1 : 1;
    }
    return 0;
}

bool CMemoryBlockBase::startsWith(const IMemoryBlock* other) const {
    int32_t otherSize = other->getSize();
    // This check keeps memcmp from reading past the end of the shorter block.
    if (m_size < otherSize)
        return false;
    return otherSize == 0 || std::memcmp(m_data, other->getData(), static_cast<size_t>(otherSize)) == 0;
}

void CMemoryBlockBase::erase(int32_t position, int32_t count) {
    makeOwned();
    // With size 10, position 2 and count 3 the tail is 5: bytes 5 to 9 move to 2 to 6, and the
    // size becomes 7.
    int32_t tail = m_size - position - count;
    if (tail > 0)
        std::memmove(m_data + position, m_data + position + count, static_cast<size_t>(tail));
    setSize(m_size - count);
}

void CMemoryBlockBase::append(const IMemoryBlock* other) {
    // When other is this block, the pointer lies in its own buffer, and the overload below handles
    // that case.
    append(other->getData(), other->getSize());
}

void CMemoryBlockBase::append(const void* bytes, int32_t length) {
    // An empty source, whose pointer may be null, stops here.
    if (length <= 0)
        return;
    const uint8_t* source = static_cast<const uint8_t*>(bytes);
    int32_t oldSize = m_size;
    // The sum is checked before anything changes, so an append that would overflow throws and
    // leaves the block intact.
    const int32_t newSize = checkedSize(int64_t(oldSize) + length, "A memory block holds at most 2147483647 bytes.");
    if (m_data && !std::less<const uint8_t*>()(source, m_data) &&
        std::less<const uint8_t*>()(source, m_data + m_capacity)) {
        // The bytes are this block's own (appending a block to itself): growing may move the buffer,
        // so find them again by their offset afterwards.
        int32_t offset = static_cast<int32_t>(source - m_data);
        // Growth keeps the old contents at the same offsets. A 4-byte block appended to itself has
        // offset 0 and grows to 8, then bytes 0 to 3 are copied to 4 to 7.
        setSize(newSize);
        std::memmove(m_data + oldSize, m_data + offset, static_cast<size_t>(length));
        return;
    }
    setSize(newSize);
    std::memcpy(m_data + oldSize, source, static_cast<size_t>(length));
}

}  // namespace kavu
