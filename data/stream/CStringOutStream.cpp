#include "data/stream/CStringOutStream.h"

#include "core/memory/CMemoryBlock.h"
#include "core/object/New.h"

namespace kavu {

// The block starts at its full size with uncleared bytes: writing overwrites it from the start, and
// the count, not the block's size, says how many bytes are text.
CStringOutStream::CStringOutStream(int capacity)
    : m_stream(New<CMemoryIOStream>(New<CMemoryBlock>(capacity > 0 ? capacity : 65535))) {}

int64_t CStringOutStream::getPosition() {
    return m_stream->getPosition();
}

int64_t CStringOutStream::getSize() {
    return m_count;
}

bool CStringOutStream::isClosed() {
    return m_closed;
}

void CStringOutStream::close() {
    m_closed = true;
}

P<IURI> CStringOutStream::getURI() {
    return nullptr;
}

void CStringOutStream::writeFully(const void* data, int count) {
    m_stream->writeFully(data, count);
    m_count += count;
}

int CStringOutStream::write(const void* data, int count) {
    const int written = m_stream->write(data, count);
    m_count += written;
    return written;
}

void CStringOutStream::flush() {
    m_stream->flush();
}

String CStringOutStream::getString() {
    P<IMemoryBlock> block = m_stream->getMemoryBlock();
    return String::fromCodePageBytes(block->getData(), m_count);
}

}  // namespace kavu
