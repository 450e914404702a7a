// CBase64InStream: reads unpadded base64 text from its source and hands out the decoded bytes. The
// icon factory reads the pixel rows of its embedded-icon URIs back with one. The whole source is
// read and decoded when the first read finds nothing decoded, and again only when the source has
// grown since. NUL bytes separate pieces of one text (earlier writers ended every flush with one).
#pragma once

#include <cstdint>

#include "core/memory/IMemoryManager.h"
#include "core/object/CObject.h"
#include "core/object/P.h"
#include "data/stream/CMemoryIOStream.h"
#include "data/stream/IInStream.h"

namespace kavu {

class CBase64InStream : public CObject, public virtual IInStream {
public:
    // Buffers through the given memory manager, or a new one of its own with 30 size classes.
    explicit CBase64InStream(P<IInStream> source, P<IMemoryManager> memoryManager = nullptr);
    CBase64InStream(const CBase64InStream&) = delete;
    CBase64InStream& operator=(const CBase64InStream&) = delete;

    // The decoded bytes handed out so far.
    int64_t getPosition() override;
    // -1: the decoded size is not known before the text is read.
    int64_t getSize() override;
    // The source's.
    bool isClosed() override;
    void close() override;
    P<IURI> getURI() override;

    int read(void* buffer, int count) override;
    int readSome(void* buffer, int count) override;
    // Raises CEndOfStreamError when fewer than count bytes are left, after reading them.
    void readFully(void* buffer, int count) override;
    int skip(int count) override;
    int skipSome(int count) override;
    void skipFully(int count) override;
    bool isEndOfStream() override;

private:
    void refill();

    P<IInStream> m_source;
    P<IMemoryManager> m_memoryManager;
    // Decoded bytes not yet handed out.
    P<CMemoryIOStream> m_buffer;
    int64_t m_position = 0;
};

}  // namespace kavu
