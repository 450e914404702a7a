// CBase64OutStream: takes bytes and writes them to its target as one unpadded base64 text ending in
// a NUL byte. The icon factory puts pixel rows into the text of its embedded-icon URIs with one.
// Bytes are collected until flush, close or destruction encodes them.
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
    // Ends the text as close does, unless it was closed. A failure of the target cannot be reported
    // from here and is dropped; call close to see it.
    ~CBase64OutStream() override;
    CBase64OutStream(const CBase64OutStream&) = delete;
    CBase64OutStream& operator=(const CBase64OutStream&) = delete;

    // The target's.
    int64_t getPosition() override;
    int64_t getSize() override;
    bool isClosed() override;
    // Writes the rest of the text and its NUL, flushes the target and closes it.
    void close() override;
    P<IURI> getURI() override;

    void writeFully(const void* data, int count) override;
    int write(const void* data, int count) override;
    // Writes the text of every whole group of three bytes written since the last flush, then
    // flushes the target. The last one or two bytes wait for more, or for close, so that the pieces
    // of all flushes make one text; the NUL is written once, by close or destruction.
    void flush() override;

private:
    // Sends the bytes not yet sent and the NUL, once.
    void finish();
    // Writes the rest of m_text to the target.
    void sendText();

    P<IOutStream> m_target;
    P<IMemoryManager> m_memoryManager;
    // The bytes not yet sent.
    P<CMemoryIOStream> m_buffer;
    bool m_finished = false;
    // The last piece, with its NUL, is in m_text.
    bool m_lastTextMade = false;
    // The encoded text of the last flush and how much of it the target has taken: a target that took
    // part of it before failing gets only the rest at the next flush.
    std::vector<char> m_text;
    size_t m_textSent = 0;
};

}  // namespace kavu
