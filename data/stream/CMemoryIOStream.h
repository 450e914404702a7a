// CMemoryIOStream: a readable, writable and seekable byte stream over a memory block. It is the
// in-memory buffer of the other streams: the text file reader collects a whole file in one, the
// string streams keep their bytes in one, the peekable and base64 streams buffer through one.
// Writing grows the block; reading and seeking stay inside its size. Every operation runs under the
// stream's own lock, so one stream may be shared between threads.
#pragma once

#include <cstdint>

#include "core/memory/IMemoryBlock.h"
#include "core/object/CObject.h"
#include "core/object/P.h"
#include "core/threads/Mutex.h"
#include "data/stream/ISeekableIOStream.h"
#include "data/stream/ISeekableInStream.h"
#include "data/stream/ISeekableOutStream.h"
#include "data/stream/ISeekableStream.h"

namespace kavu {

class CMemoryIOStream : public CObject,
                        public virtual ISeekableIOStream,
                        public virtual ISeekableInStream,
                        public virtual ISeekableOutStream,
                        public virtual ISeekableStream {
public:
    // The marker interface of memory streams; reset accepts only markers that answer it.
    class IMarker : public virtual IStreamMarker {
    public:
        virtual int64_t getPosition() const = 0;
    };

    class CMarker : public CObject, public virtual IMarker {
    public:
        explicit CMarker(int64_t position) : m_position(position) {}
        void noop() override {}
        int64_t getPosition() const override { return m_position; }

    private:
        int64_t m_position;
    };

    // Over the given block (its bytes and size stay), or a new empty one. Keeps a clone of the URI.
    explicit CMemoryIOStream(P<IMemoryBlock> block = nullptr, P<IURI> uri = nullptr);
    CMemoryIOStream(const CMemoryIOStream&) = delete;
    CMemoryIOStream& operator=(const CMemoryIOStream&) = delete;

    // The stream's own block, not a copy: writing into it changes the stream's bytes.
    P<IMemoryBlock> getMemoryBlock();
    // Size and position become 0; the block object stays. Works on a closed stream too.
    void clear();

    int64_t getPosition() override;
    int64_t getSize() override;
    bool isClosed() override;
    // Only sets the flag: the block stays readable through getMemoryBlock.
    void close() override;
    P<IURI> getURI() override;

    void readFully(void* buffer, int count) override;
    int read(void* buffer, int count) override;
    int readSome(void* buffer, int count) override;
    // Raises CEndOfStreamError when fewer than count bytes are left, after skipping them.
    void skipFully(int count) override;
    int skip(int count) override;
    int skipSome(int count) override;
    bool isEndOfStream() override;

    // Overwrites inside the data and appends at the end; the block grows by doubling, so appending
    // byte by byte stays linear.
    void writeFully(const void* data, int count) override;
    int write(const void* data, int count) override;
    void flush() override;

    P<IStreamMarker> mark() override;
    void reset(IStreamMarker* marker) override;
    // A position from 0 to the size, both included; any other raises CInvalidArgError.
    void seek(int64_t position) override;
    void seekFromEnd(int64_t offset) override;
    void seekFromCurrent(int64_t offset) override;

private:
    void throwIfClosed() const;

    Mutex m_lock;
    P<IMemoryBlock> m_block;
    P<IURI> m_uri;
    int64_t m_position = 0;
    bool m_closed = false;
};

}  // namespace kavu
