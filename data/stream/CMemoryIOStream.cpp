/*
 * Reads and writes a growable memory block through one shared position. Closing makes reads,
 * skips, writes, marks and seeks throw, while position, size, end test and clear go on working.
 * reset and the relative seeks call seek with the lock already held, so the mutex has to let its
 * owning thread enter again. The block can also be changed from outside through getMemoryBlock,
 * which this lock does not cover.
 */
#include "data/stream/CMemoryIOStream.h"

#include <climits>
#include <cstddef>
#include <cstring>
#include <functional>

#include "core/errors/CEndOfStreamError.h"
#include "core/errors/CInvalidArgError.h"
#include "core/errors/COutOfmemoryException.h"
#include "core/errors/CStreamClosedError.h"
#include "core/memory/CMemoryBlock.h"
#include "core/object/Cast.h"
#include "core/object/New.h"
#include "core/threads/CScopedLock.h"

namespace kavu {

// The position starts at 0 even over a filled block: reads begin at its first byte, and writes
// overwrite it unless the caller seeks to the end first.
CMemoryIOStream::CMemoryIOStream(P<IMemoryBlock> block, P<IURI> uri)
    : m_block(block ? block : P<IMemoryBlock>(New<CMemoryBlock>(0))), m_uri(uri ? uri->clone() : P<IURI>()) {}

P<IMemoryBlock> CMemoryIOStream::getMemoryBlock() {
    return m_block;
}

// Size and position fall together, so the position is not left beyond the data.
void CMemoryIOStream::clear() {
    CScopedLock lock(m_lock);
    m_block->setSize(0);
    m_position = 0;
}

// Called with the lock held, so that the flag cannot change before the operation is done.
void CMemoryIOStream::throwIfClosed() const {
    if (m_closed)
        throw CStreamClosedError();
}

int64_t CMemoryIOStream::getPosition() {
    CScopedLock lock(m_lock);
    return m_position;
}

int64_t CMemoryIOStream::getSize() {
    CScopedLock lock(m_lock);
    return m_block->getSize();
}

bool CMemoryIOStream::isClosed() {
    CScopedLock lock(m_lock);
    return m_closed;
}

void CMemoryIOStream::close() {
    CScopedLock lock(m_lock);
    m_closed = true;
}

P<IURI> CMemoryIOStream::getURI() {
    CScopedLock lock(m_lock);
    return m_uri;
}

int CMemoryIOStream::read(void* buffer, int count) {
    CScopedLock lock(m_lock);
    throwIfClosed();
    // With size 10 and position 7, a read of 5 gets 3. If the block was shrunk from outside, left
    // is negative and the read returns 0.
    int64_t left = m_block->getSize() - m_position;
    int n = count < left ? count : static_cast<int>(left);
    if (n <= 0)
        return 0;
    std::memcpy(buffer, m_block->getData() + m_position, static_cast<size_t>(n));
    m_position += n;
    return n;
}

int CMemoryIOStream::readSome(void* buffer, int count) {
    return read(buffer, count);
}

// On a short read the bytes that were there are already in the buffer and the position has moved
// past them when this throws.
void CMemoryIOStream::readFully(void* buffer, int count) {
    if (read(buffer, count) < count)
        throw CEndOfStreamError();
}

int CMemoryIOStream::skip(int count) {
    CScopedLock lock(m_lock);
    throwIfClosed();
    // A negative count would move backwards, possibly before the start: skipping never does.
    int64_t left = m_block->getSize() - m_position;
    int n = count < left ? count : static_cast<int>(left);
    if (n <= 0)
        return 0;
    m_position += n;
    return n;
}

int CMemoryIOStream::skipSome(int count) {
    return skip(count);
}

void CMemoryIOStream::skipFully(int count) {
    if (skip(count) < count)
        throw CEndOfStreamError();
}

bool CMemoryIOStream::isEndOfStream() {
    CScopedLock lock(m_lock);
    // Not a plain equality, since a block shrunk from outside can leave the position beyond its
    // size.
    return m_position >= m_block->getSize();
}

void CMemoryIOStream::writeFully(const void* data, int count) {
    CScopedLock lock(m_lock);
    throwIfClosed();
    if (count < 0)
        throw CInvalidArgError(String("count < 0"), String("CMemoryIOStream::writeFully"), this);
    if (count == 0)
        return;
    // Added in 64 bits, so the sum cannot overflow before it is checked.
    const int64_t end = m_position + count;
    // The block counts its bytes in 32 bits.
    if (end > INT_MAX)
        throw COutOfmemoryException(String("A memory stream holds at most 2147483647 bytes."),
                                    static_cast<uint64_t>(end));
    // Bytes from this stream's own block are found again by their offset once the block has grown,
    // since growing may move it.
    const uint8_t* source = static_cast<const uint8_t*>(data);
    const uint8_t* oldData = m_block->getData();
    // std::less orders pointers into unrelated memory too, which the built-in comparison does not
    // promise.
    const bool own = oldData && !std::less<const uint8_t*>()(source, oldData) &&
                     std::less<const uint8_t*>()(source, oldData + m_block->getCapacity());
    const ptrdiff_t ownOffset = own ? source - oldData : 0;
    // Doubling ahead keeps a run of small appends linear; the block itself grows only as asked.
    if (end >= m_block->getCapacity()) {
        // With size and capacity 100, appending 1 byte reserves 200. Appending 500 also reserves
        // 200 here, and the reserve of 600 below covers the rest; an empty block relies on that
        // second call alone.
        const int64_t doubled = 2 * static_cast<int64_t>(m_block->getSize());
        m_block->reserve(doubled > INT_MAX ? INT_MAX : static_cast<int32_t>(doubled));
    }
    m_block->reserve(static_cast<int32_t>(end));
    if (own)
        source = m_block->getData() + ownOffset;
    // Source and destination may overlap when the bytes come from this block, which memcpy does
    // not allow.
    std::memmove(m_block->getData() + m_position, source, static_cast<size_t>(count));
    m_position = end;
    // Overwriting inside the data keeps the size: 3 bytes written at 4 in a stream of 10 leave the
    // position at 7 and the size at 10.
    if (m_position > m_block->getSize())
        m_block->setSize(static_cast<int32_t>(m_position));
}

int CMemoryIOStream::write(const void* data, int count) {
    writeFully(data, count);
    return count;
}

void CMemoryIOStream::flush() {
    CScopedLock lock(m_lock);
    throwIfClosed();
}

// The marker holds an offset, not the bytes: reset does not undo writes, and it fails if the
// stream has since become shorter than the offset.
P<IStreamMarker> CMemoryIOStream::mark() {
    CScopedLock lock(m_lock);
    throwIfClosed();
    return New<CMarker>(m_position);
}

void CMemoryIOStream::reset(IStreamMarker* marker) {
    CScopedLock lock(m_lock);
    throwIfClosed();
    if (!marker)
        throw CInvalidArgError(String("marker is null"), String("CMemoryIOStream::reset"), this);
    seek(castOrThrow<IMarker>(marker)->getPosition());
}

void CMemoryIOStream::seek(int64_t position) {
    CScopedLock lock(m_lock);
    throwIfClosed();
    // The size itself is allowed because appending starts there; anything beyond would let a write
    // leave a gap of unset bytes.
    if (position < 0 || position > m_block->getSize())
        throw CInvalidArgError(null, null);
    m_position = position;
}

// Both take the lock before they read their base, so no write can move it in between.
void CMemoryIOStream::seekFromEnd(int64_t offset) {
    CScopedLock lock(m_lock);
    // The offset is added, so stepping back takes a negative one: size 10 and offset -3 give 7.
    seek(m_block->getSize() + offset);
}

void CMemoryIOStream::seekFromCurrent(int64_t offset) {
    CScopedLock lock(m_lock);
    seek(m_position + offset);
}

}  // namespace kavu
