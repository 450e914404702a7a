/*
 * Decodes base64 text pulled from a source stream and hands out the bytes behind it. Reads and
 * skips run the same loop: when the decoded buffer is used up and the source still has text,
 * refill drains the source, decodes it and rewinds the buffer. The position moves by the bytes
 * handed out or skipped, not by the text consumed.
 */
#include "data/stream/CBase64InStream.h"

#include <cstring>
#include <vector>

#include "core/errors/CEndOfStreamError.h"
#include "core/errors/CInvalidArgError.h"
#include "core/memory/CMemoryManager.h"
#include "core/object/New.h"
#include "data/stream/UnpaddedBase64.h"

namespace kavu {

namespace {

constexpr int kFirstBufferSize = 0x100000;

}  // namespace

CBase64InStream::CBase64InStream(P<IInStream> source, P<IMemoryManager> memoryManager)
    : m_source(source), m_memoryManager(memoryManager ? memoryManager : P<IMemoryManager>(New<CMemoryManager>(30))) {
    if (!m_source)
        throw CInvalidArgError(String("source is null"), String("CBase64InStream::CBase64InStream"));
    P<IMemoryBlock> block = m_memoryManager->allocate(kFirstBufferSize);
    // The stream takes the block's size as its data, so it has to be 0 for the buffer to start
    // empty.
    block->setSize(0);
    m_buffer = New<CMemoryIOStream>(block);
}

int64_t CBase64InStream::getPosition() {
    return m_position;
}

int64_t CBase64InStream::getSize() {
    return -1;
}

bool CBase64InStream::isClosed() {
    return m_source->isClosed();
}

void CBase64InStream::close() {
    m_source->close();
}

P<IURI> CBase64InStream::getURI() {
    return m_source->getURI();
}

void CBase64InStream::refill() {
    m_buffer->clear();
    // Sized by what the source holds: the memory stream grows as the text comes in.
    P<IMemoryBlock> block = m_memoryManager->allocate(kFirstBufferSize);
    block->setSize(0);
    // The stream keeps this very block, so the text is read through block below. Its data pointer
    // is fetched after the copy because growing may move the bytes.
    P<CMemoryIOStream> text = New<CMemoryIOStream>(block);
    text->copyFrom(m_source, nullptr, 1024, nullptr);
    // Earlier writers ended the text of every flush with a NUL: each piece between NULs is a text of
    // its own, and the pieces' bytes follow one another.
    const char* chars = reinterpret_cast<const char*>(block->getData());
    const char* const end = chars + block->getSize();
    while (chars < end) {
        // For example "QUI", NUL, "Qw" is decoded as two pieces, giving "AB" and then "C". A NUL
        // at the very end leaves chars equal to end, so no further piece follows.
        const void* nul = std::memchr(chars, 0, static_cast<size_t>(end - chars));
        const char* pieceEnd = nul ? static_cast<const char*>(nul) : end;
        const std::vector<uint8_t> bytes = unpaddedBase64::decode(chars, static_cast<int>(pieceEnd - chars));
        m_buffer->writeFully(bytes.data(), static_cast<int>(bytes.size()));
        chars = nul ? pieceEnd + 1 : end;
    }
    // The writes left the position behind the last decoded byte.
    m_buffer->seek(0);
}

int CBase64InStream::read(void* buffer, int count) {
    uint8_t* bytes = static_cast<uint8_t*>(buffer);
    int n = 0;
    while (count > 0) {
        if (isEndOfStream())
            break;
        // refill clears the buffer, so it may run only once every decoded byte has been handed
        // out.
        if (m_buffer->isEndOfStream() && !m_source->isEndOfStream())
            refill();
        const int r = m_buffer->read(bytes + n, count);
        n += r;
        count -= r;
    }
    m_position += n;
    return n;
}

int CBase64InStream::readSome(void* buffer, int count) {
    return read(buffer, count);
}

void CBase64InStream::readFully(void* buffer, int count) {
    if (read(buffer, count) < count)
        throw CEndOfStreamError();
}

// Skipped text still has to be decoded, since only that tells how many bytes it stands for.
int CBase64InStream::skip(int count) {
    int n = 0;
    while (count > 0) {
        if (isEndOfStream())
            break;
        if (m_buffer->isEndOfStream() && !m_source->isEndOfStream())
            refill();
        const int s = m_buffer->skip(count);
        n += s;
        count -= s;
    }
    m_position += n;
    return n;
}

int CBase64InStream::skipSome(int count) {
    return skip(count);
}

void CBase64InStream::skipFully(int count) {
    skip(count);
}

// False does not promise another byte: a source holding just a NUL decodes to nothing, and the
// next read returns 0.
bool CBase64InStream::isEndOfStream() {
    return m_source->isEndOfStream() && m_buffer->isEndOfStream();
}

}  // namespace kavu
