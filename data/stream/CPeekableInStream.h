// CPeekableInStream: wraps any input stream with look-ahead (IPeekableInStream). Peeked bytes wait
// in a memory stream whose blocks come from the wrapper's own memory manager; reads take them first.
#pragma once

#include <cstdint>

#include "core/memory/CMemoryManager.h"
#include "core/object/CObject.h"
#include "core/object/P.h"
#include "data/stream/CMemoryIOStream.h"
#include "data/stream/IInStream.h"
#include "data/stream/IPeekableInStream.h"

namespace kavu {

namespace peekableDetail {

// The stream position and the peek position answer different questions under the same name and
// signature; each part below gives one of them its own body.
class CStreamPositionPart : public virtual IInStream {
public:
    int64_t getPosition() override { return getStreamPosition(); }

protected:
    // Takes a pending peek back first, so peeked bytes do not count.
    virtual int64_t getStreamPosition() = 0;
};

class CPeekPositionPart : public virtual IPeekableInStream {
public:
    int64_t getPosition() override { return getPeekPosition(); }

protected:
    // Peeked bytes count as read.
    virtual int64_t getPeekPosition() = 0;
};

}  // namespace peekableDetail

class CPeekableInStream : public CObject,
                          public peekableDetail::CStreamPositionPart,
                          public peekableDetail::CPeekPositionPart {
public:
    explicit CPeekableInStream(P<IInStream> source);
    CPeekableInStream(const CPeekableInStream&) = delete;
    CPeekableInStream& operator=(const CPeekableInStream&) = delete;

    int peek(void* buffer, int count) override;
    int64_t find(IMemoryBlock* pattern, int maxLookAhead, ICancellation* cancel) override;
    void resetPeek() override;
    void skipPeeked() override;

    // The source's.
    int64_t getSize() override;
    bool isClosed() override;
    void close() override;
    P<IURI> getURI() override;

    // Bytes held for look-ahead come first, then the source's.
    void readFully(void* buffer, int count) override;
    int read(void* buffer, int count) override;
    int readSome(void* buffer, int count) override;
    void skipFully(int count) override;
    int skip(int count) override;
    int skipSome(int count) override;
    bool isEndOfStream() override;

protected:
    int64_t getStreamPosition() override;
    int64_t getPeekPosition() override;

private:
    enum class ReadKind { read, readSome, readFully };
    enum class SkipKind { skip, skipSome, skipFully };

    void applyRewind();
    void preparePeek(int count);
    int readWith(ReadKind kind, void* buffer, int count);
    int skipWith(SkipKind kind, int count);

    P<IInStream> m_source;
    // Bytes taken from the source and not yet consumed (and those already read back from it); its
    // position is the next byte to hand out. Null until the first peek and after it is used up.
    P<CMemoryIOStream> m_lookAhead;
    P<CMemoryManager> m_memoryManager;
    // Where in the look-ahead the current peek began; -1 when no peek is pending.
    int64_t m_rewindPosition = -1;
};

}  // namespace kavu
