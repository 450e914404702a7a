// CDiskOutStream: a seekable output stream over a file, opened for writing. The disk stream factory
// makes it for every out-stream kind; the value stores write their files through one.
#pragma once

#include "core/object/CObject.h"
#include "data/stream/ISeekableOutStream.h"
#include "data/stream/ISeekableStream.h"
#include "data/stream/win32/CDiskIOStream.h"

namespace kavu {
namespace win32 {

class CDiskOutStream : public CObject, public virtual ISeekableOutStream, public virtual ISeekableStream {
public:
    // Opens the file for writing with the modes of IStreamFactory; raises what CDiskIOStream raises.
    CDiskOutStream(IURI* uri, int shareMode, int creationMode, bool deleteOnClose);
    CDiskOutStream(const CDiskOutStream&) = delete;
    CDiskOutStream& operator=(const CDiskOutStream&) = delete;

    int64_t getPosition() override { return m_stream.getPosition(); }
    int64_t getSize() override { return m_stream.getSize(); }
    bool isClosed() override { return m_stream.isClosed(); }
    void close() override { m_stream.close(); }
    P<IURI> getURI() override { return m_stream.getURI(); }
    void writeFully(const void* data, int count) override { m_stream.writeFully(data, count); }
    int write(const void* data, int count) override { return m_stream.write(data, count); }
    void flush() override { m_stream.flush(); }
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
