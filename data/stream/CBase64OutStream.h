// CBase64OutStream: takes bytes and writes them to its target as unpadded base64 text ending in a
// NUL byte. The icon factory puts pixel rows into the text of its embedded-icon URIs with one.
// Bytes are collected until flush (or destruction) encodes them in one piece.
#pragma once

#include <cstddef>
#include <vector>

#include "core/memory/IMemoryManager.h"
#include "core/object/CObject.h"
#include "core/object/P.h"
#include "data/stream/CMemoryIOStream.h"
#include "data/stream/IOutStream.h"

namespace kavu {

class CBase64OutStream : public CObject, public virtual IOutStream {
public:
    // Buffers through the given memory manager, or a new one of its own with 30 size classes.
    explicit CBase64OutStream(P<IOutStream> target, P<IMemoryManager> memoryManager = nullptr);
    // Flushes what was not flushed yet. A failure of the target cannot be reported from here and
    // is dropped; call flush first to see it.
    ~CBase64OutStream() override;
    CBase64OutStream(const CBase64OutStream&) = delete;
    CBase64OutStream& operator=(const CBase64OutStream&) = delete;

    // The target's.
    int64_t getPosition() override;
    int64_t getSize() override;
    bool isClosed() override;
    void close() override;
    P<IURI> getURI() override;

    void writeFully(const void* data, int count) override;
    int write(const void* data, int count) override;
    // Writes the text of the bytes written since the last flush and its NUL to the target, then
    // flushes the target. Every byte goes out once: a flush with nothing new since the last one
    // only flushes the target, and a later flush sends the new bytes as a text of their own.
    void flush() override;

private:
    // Writes the rest of m_text to the target.
    void sendText();

    P<IOutStream> m_target;
    P<IMemoryManager> m_memoryManager;
    P<CMemoryIOStream> m_buffer;
    // Bytes (or, before the first flush, the empty text) not yet encoded.
    bool m_unsent = true;
    // The encoded text of the last flush and how much of it the target has taken: a target that took
    // part of it before failing gets only the rest at the next flush.
    std::vector<char> m_text;
    size_t m_textSent = 0;
};

}  // namespace kavu
