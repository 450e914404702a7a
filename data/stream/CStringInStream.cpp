/*
 * Presents a text as a byte stream by copying it into a memory block at construction and
 * forwarding the reading, skipping and closing to a memory stream over that block. Both
 * constructors set m_stream, which the other methods use without a check.
 */
#include "data/stream/CStringInStream.h"

#include <cstring>
#include <cwchar>

#include "core/memory/CMemoryBlock.h"
#include "core/memory/CheckedSize.h"
#include "core/object/New.h"

namespace kavu {

CStringInStream::CStringInStream(const char* text) {
    // A null text counts as empty, giving a stream of size 0.
    const size_t length = text ? std::strlen(text) : 0;
    const int32_t size = checkedSize(static_cast<int64_t>(length), "A memory stream holds at most 2147483647 bytes.");
    m_stream = New<CMemoryIOStream>(New<CMemoryBlock>(size, length ? text : nullptr));
}

CStringInStream::CStringInStream(const wchar_t* text) {
    const size_t length = text ? std::wcslen(text) : 0;
    P<CMemoryBlock> block = New<CMemoryBlock>(
        checkedSize(2 * static_cast<int64_t>(length), "A memory stream holds at most 2147483647 bytes."));
    uint8_t* bytes = block->getData();
    for (size_t i = 0; i < length; ++i) {
        // Splitting by shifts fixes the byte order whatever the platform's own: 0x20AC is stored
        // as AC, then 20.
        const unsigned unit = static_cast<unsigned>(text[i]) & 0xFFFFu;
        bytes[2 * i] = static_cast<uint8_t>(unit);
        bytes[2 * i + 1] = static_cast<uint8_t>(unit >> 8);
    }
    m_stream = New<CMemoryIOStream>(block);
}

int64_t CStringInStream::getPosition() {
    return m_stream->getPosition();
}

// Bytes, not characters: a wide text of three units has size 6.
int64_t CStringInStream::getSize() {
    return m_stream->getSize();
}

bool CStringInStream::isClosed() {
    return m_stream->isClosed();
}

void CStringInStream::close() {
    m_stream->close();
}

P<IURI> CStringInStream::getURI() {
    return nullptr;
}

void CStringInStream::readFully(void* buffer, int count) {
    m_stream->readFully(buffer, count);
}

int CStringInStream::read(void* buffer, int count) {
    return m_stream->read(buffer, count);
}

int CStringInStream::readSome(void* buffer, int count) {
    return m_stream->readSome(buffer, count);
}

void CStringInStream::skipFully(int count) {
    m_stream->skipFully(count);
}

int CStringInStream::skip(int count) {
    return m_stream->skip(count);
}

int CStringInStream::skipSome(int count) {
    return m_stream->skipSome(count);
}

bool CStringInStream::isEndOfStream() {
    return m_stream->isEndOfStream();
}

}  // namespace kavu
