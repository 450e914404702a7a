// CStringOutStream: collects written bytes and hands them back as a String (ANSI code page). The
// icon factory builds the text of its embedded-icon URIs with one.
#pragma once

#include <cstdint>

#include "core/object/CObject.h"
#include "core/object/P.h"
#include "core/text/String.h"
#include "data/stream/CMemoryIOStream.h"
#include "data/stream/IOutStream.h"

namespace kavu {

class CStringOutStream : public CObject, public virtual IOutStream {
public:
    // Room for capacity bytes before the first growth; 65535 for 0.
    explicit CStringOutStream(int capacity = 0);
    CStringOutStream(const CStringOutStream&) = delete;
    CStringOutStream& operator=(const CStringOutStream&) = delete;

    int64_t getPosition() override;
    // The bytes written so far.
    int64_t getSize() override;
    bool isClosed() override;
    // Only sets the flag: later writes are still accepted and counted.
    void close() override;
    P<IURI> getURI() override;

    void writeFully(const void* data, int count) override;
    int write(const void* data, int count) override;
    void flush() override;

    // Exactly the bytes written, as an ANSI code-page string.
    String getString();

private:
    P<CMemoryIOStream> m_stream;
    bool m_closed = false;
    int32_t m_count = 0;
};

}  // namespace kavu
