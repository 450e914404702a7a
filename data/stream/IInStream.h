// A stream that bytes are read from. Every reader of the system (the text file reader, the value
// stores, the JSON parser, the wrapping streams) takes one.
#pragma once

#include "data/stream/IStreamBase.h"

namespace kavu {

class ICancellation;
class IOutStream;

// The order of these operations is part of the layout. Counts of one call are 32-bit.
class IInStream : public virtual IStreamBase {
public:
    // Reads this stream to its end in reads of bufferSize bytes and hands each read to the target's
    // writeFully. A null buffer means one of bufferSize bytes is made for the call. Stops early when
    // the cancellation says so. One body serves every in-stream.
    virtual void copyTo(IOutStream* target, void* buffer, int bufferSize, ICancellation* cancel);
    // Exactly count bytes, or CEndOfStreamError; the bytes read before the end stay consumed.
    virtual void readFully(void* buffer, int count) = 0;
    // Up to count bytes; fewer only at the end, 0 at the end (and for a count of 0 or less).
    virtual int read(void* buffer, int count) = 0;
    // The contract of read; wrappers may pass it on to their source's readSome.
    virtual int readSome(void* buffer, int count) = 0;
    // Moves forward by exactly count bytes.
    virtual void skipFully(int count) = 0;
    // Moves forward by at most the bytes left and returns how many; never backwards, never negative.
    virtual int skip(int count) = 0;
    virtual int skipSome(int count) = 0;
    // No byte is left.
    virtual bool isEndOfStream() = 0;
};

}  // namespace kavu
