// CStringInStream: reads the characters of a NUL-terminated text as bytes. The JSON parser reads
// its input through one, and the icon factory decodes the data of its embedded-icon URIs from one.
#pragma once

#include "core/object/CObject.h"
#include "core/object/P.h"
#include "data/stream/CMemoryIOStream.h"
#include "data/stream/IInStream.h"

namespace kavu {

class CStringInStream : public CObject, public virtual IInStream {
public:
    // A copy of the text's bytes, without the terminating NUL.
    explicit CStringInStream(const char* text);
    // A copy of the UTF-16 code units, two bytes each, least significant first, without the 0.
    explicit CStringInStream(const wchar_t* text);
    CStringInStream(const CStringInStream&) = delete;
    CStringInStream& operator=(const CStringInStream&) = delete;

    int64_t getPosition() override;
    int64_t getSize() override;
    bool isClosed() override;
    // Closes the bytes' memory stream: reading then raises CStreamClosedError.
    void close() override;
    // Null: the text has no URI.
    P<IURI> getURI() override;

    void readFully(void* buffer, int count) override;
    int read(void* buffer, int count) override;
    int readSome(void* buffer, int count) override;
    void skipFully(int count) override;
    int skip(int count) override;
    int skipSome(int count) override;
    bool isEndOfStream() override;

private:
    P<CMemoryIOStream> m_stream;
};

}  // namespace kavu
