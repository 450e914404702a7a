/*
 * Collects bytes and sends them to a target as base64 text. Writes only fill m_buffer; flush
 * encodes the whole groups of three, and finish encodes the remainder with the closing NUL. Both
 * put their text in m_text and send it through sendText, which remembers how far a failed send
 * got. Text left in m_text must go out before new text replaces it.
 */
#include "data/stream/CBase64OutStream.h"

#include "core/errors/CInvalidArgError.h"
#include "core/memory/CMemoryManager.h"
#include "core/object/New.h"
#include "data/stream/UnpaddedBase64.h"

namespace kavu {

namespace {

constexpr int kFirstBufferSize = 0x100000;

}  // namespace

CBase64OutStream::CBase64OutStream(P<IOutStream> target, P<IMemoryManager> memoryManager)
    : m_target(target), m_memoryManager(memoryManager ? memoryManager : P<IMemoryManager>(New<CMemoryManager>(30))) {
    if (!m_target)
        throw CInvalidArgError(String("target is null"), String("CBase64OutStream::CBase64OutStream"));
    P<IMemoryBlock> block = m_memoryManager->allocate(kFirstBufferSize);
    block->setSize(0);
    m_buffer = New<CMemoryIOStream>(block);
}

CBase64OutStream::~CBase64OutStream() {
    try {
        if (!m_finished) {
            finish();
            m_target->flush();
        }
    } catch (...) {
        // A destructor must not throw; close explicitly to learn of the failure.
    }
}

// Counts characters of text in the target, so a write does not move it until a flush.
int64_t CBase64OutStream::getPosition() {
    return m_target->getPosition();
}

int64_t CBase64OutStream::getSize() {
    return m_target->getSize();
}

bool CBase64OutStream::isClosed() {
    return m_target->isClosed();
}

void CBase64OutStream::close() {
    finish();
    m_target->flush();
    m_target->close();
}

P<IURI> CBase64OutStream::getURI() {
    return m_target->getURI();
}

void CBase64OutStream::writeFully(const void* data, int count) {
    write(data, count);
}

int CBase64OutStream::write(const void* data, int count) {
    return m_buffer->write(data, count);
}

void CBase64OutStream::flush() {
    // Left over from a send that failed. If it fails again, the collected bytes are still
    // untouched.
    if (m_textSent < m_text.size())
        sendText();
    P<IMemoryBlock> block = m_buffer->getMemoryBlock();
    // Three bytes fill four characters exactly: of 7 bytes, 6 become 8 characters and 1 stays.
    const int whole = block->getSize() / 3 * 3;
    if (whole > 0) {
        m_text = unpaddedBase64::encode(block->getData(), whole);
        m_textSent = 0;
        // Done before sending: the bytes now live in m_text, and a failed send must not get them
        // encoded twice.
        block->erase(0, whole);
        // The erase went past the stream, whose position still counts the removed bytes; the next
        // write has to append.
        m_buffer->seekFromEnd(0);
        sendText();
    }
    m_target->flush();
}

void CBase64OutStream::finish() {
    if (m_finished)
        return;
    if (m_textSent < m_text.size())
        sendText();
    // After a failed send a second call must not make another NUL. It sends the rest above, and
    // the sendText below then has zero bytes to write.
    if (!m_lastTextMade) {
        P<IMemoryBlock> block = m_buffer->getMemoryBlock();
        m_text = unpaddedBase64::encode(block->getData(), block->getSize());
        m_text.push_back('\0');
        m_textSent = 0;
        m_buffer->clear();
        m_lastTextMade = true;
    }
    sendText();
    m_finished = true;
}

void CBase64OutStream::sendText() {
    const int64_t before = m_target->getPosition();
    const char* rest = m_text.data() + m_textSent;
    const size_t count = m_text.size() - m_textSent;
    try {
        m_target->writeFully(rest, static_cast<int>(count));
    } catch (...) {
        // Only the progress is recorded, so that the next flush does not send again what the target
        // kept; the failure itself goes on to the caller.
        const int64_t after = m_target->getPosition();
        // With 8 characters to send and the target moving from 100 to 105, 5 count as sent and 3
        // remain. A negative start or a move larger than the text says nothing usable, so no
        // progress is recorded.
        if (before >= 0 && after > before && static_cast<uint64_t>(after - before) <= count)
            m_textSent += static_cast<size_t>(after - before);
        throw;
    }
    m_text.clear();
    m_textSent = 0;
}

}  // namespace kavu
