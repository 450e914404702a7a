// CDiskInStream: a seekable input stream over an existing file, opened for reading. The disk stream
// factory makes it for every in-stream kind; every subtitle file is read through one.
#pragma once

#include "core/object/CObject.h"
#include "data/stream/ISeekableInStream.h"
#include "data/stream/ISeekableStream.h"
#include "data/stream/win32/CDiskIOStream.h"

namespace kavu {
namespace win32 {

class CDiskInStream : public CObject, public virtual ISeekableInStream, public virtual ISeekableStream {
public:
    // Opens the existing file for reading with the share mode of IStreamFactory; raises what
    // CDiskIOStream raises.
    CDiskInStream(IURI* uri, int shareMode);
    CDiskInStream(const CDiskInStream&) = delete;
    CDiskInStream& operator=(const CDiskInStream&) = delete;

    int64_t getPosition() override { return m_stream.getPosition(); }
    int64_t getSize() override { return m_stream.getSize(); }
    bool isClosed() override { return m_stream.isClosed(); }
    void close() override { m_stream.close(); }
    P<IURI> getURI() override { return m_stream.getURI(); }
    void readFully(void* buffer, int count) override { m_stream.readFully(buffer, count); }
    int read(void* buffer, int count) override { return m_stream.read(buffer, count); }
    int readSome(void* buffer, int count) override { return m_stream.readSome(buffer, count); }
    void skipFully(int count) override { m_stream.skipFully(count); }
    int skip(int count) override { return m_stream.skip(count); }
    int skipSome(int count) override { return m_stream.skipSome(count); }
    bool isEndOfStream() override { return m_stream.isEndOfStream(); }
    P<IStreamMarker> mark() override { return m_stream.mark(); }
    void reset(IStreamMarker* marker) override { m_stream.reset(marker); }
    void seek(int64_t position) override { m_stream.seek(position); }
    void seekFromEnd(int64_t offset) override { m_stream.seekFromEnd(offset); }
    void seekFromCurrent(int64_t offset) override { m_stream.seekFromCurrent(offset); }

private:
    // Lives and dies with this stream; never handed out.
    CDiskIOStream m_stream;
};

}  // namespace win32
}  // namespace kavu
