// A stream that bytes are written to: disk files, memory blocks, texts and base64 text.
#pragma once

#include "data/stream/IStreamBase.h"

namespace kavu {

class ICancellation;
class IInStream;

// The order of these operations is part of the layout.
class IOutStream : public virtual IStreamBase {
public:
    // Reads the source to its end in reads of bufferSize bytes and writes each with writeFully; a
    // source that yields nothing before its end is asked again after 100 ms. A null buffer means one
    // of bufferSize bytes is made for the call. Stops early when the cancellation says so. One body
    // serves every out-stream.
    virtual void copyFrom(IInStream* source, void* buffer, int bufferSize, ICancellation* cancel);
    // Writes all count bytes.
    virtual void writeFully(const void* data, int count) = 0;
    // Writes and returns the number written: all of them in every stream of the system.
    virtual int write(const void* data, int count) = 0;
    // Pushes buffered bytes on.
    virtual void flush() = 0;
};

}  // namespace kavu
