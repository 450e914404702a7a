// CDiskIOStream: an unbuffered, seekable read and write stream over one Windows file handle, with
// 64-bit positions. The disk stream factory makes it for "file" URIs and URIs without a scheme;
// CDiskInStream and CDiskOutStream each hold one for a single direction. Every read is one ReadFile
// and every write one WriteFile of the caller's size, so callers choose their block sizes. Each
// operation runs under the stream's own lock.
#pragma once

#include <windows.h>

#include <cstdint>

#include "core/object/CObject.h"
#include "core/object/P.h"
#include "core/threads/IMutex.h"
#include "core/win32/CScopedHandle.h"
#include "data/stream/ISeekableIOStream.h"
#include "data/stream/ISeekableInStream.h"
#include "data/stream/ISeekableOutStream.h"
#include "data/stream/ISeekableStream.h"
#include "data/uri/IURI.h"

namespace kavu {
namespace win32 {

class CDiskIOStream : public CObject,
                      public virtual ISeekableIOStream,
                      public virtual ISeekableInStream,
                      public virtual ISeekableOutStream,
                      public virtual ISeekableStream {
public:
    // The access bits of the constructor.
    enum Access { ACCESS_READ = 1, ACCESS_WRITE = 2 };

    // The marker interface of disk streams; reset accepts the markers of every disk stream.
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

    // Opens the file of a "file" URI (any case) or a URI without a scheme, at position 0. The share
    // and creation modes are those of IStreamFactory; access is a set of Access bits.
    // Raises CFileNotFoundError for another scheme, a URI without a path or a missing file,
    // CFileAccessDeniedError when access is denied (a folder, a read-only file), CInvalidArgError for
    // an unknown share or creation mode, and the system's error (a sharing violation among them)
    // for every other failure.
    CDiskIOStream(IURI* uri, int shareMode, int creationMode, int access, bool deleteOnClose);
    ~CDiskIOStream() override;
    CDiskIOStream(const CDiskIOStream&) = delete;
    CDiskIOStream& operator=(const CDiskIOStream&) = delete;

    int64_t getPosition() override;
    int64_t getSize() override;
    bool isClosed() override;
    // Never raises; closing a closed stream does nothing.
    void close() override;
    // The clone of the URI the stream was opened for.
    P<IURI> getURI() override;

    int read(void* buffer, int count) override;
    int readSome(void* buffer, int count) override;
    // Raises CEndOfStreamError when fewer bytes came; those stay consumed.
    void readFully(void* buffer, int count) override;
    // At most the bytes left; never backwards, also when the position lies beyond the end.
    int skip(int count) override;
    int skipSome(int count) override;
    // Moves count bytes on without looking at the size, so it may pass the end; a count below 1
    // does nothing.
    void skipFully(int count) override;
    bool isEndOfStream() override;

    void writeFully(const void* data, int count) override;
    int write(const void* data, int count) override;
    void flush() override;

    P<IStreamMarker> mark() override;
    void reset(IStreamMarker* marker) override;
    // Positions beyond the end are accepted (writing there extends the file); a negative one fails
    // in the platform.
    void seek(int64_t position) override;
    void seekFromEnd(int64_t offset) override;
    void seekFromCurrent(int64_t offset) override;

private:
    void throwIfClosed() const;
    int64_t movePointer(int64_t distance, DWORD method);

    CScopedHandle m_file;
    P<IMutex> m_lock;
    P<IURI> m_uri;
};

}  // namespace win32
}  // namespace kavu
