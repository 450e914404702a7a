// Look-ahead on an input stream: peek at bytes before consuming them, search ahead for a pattern,
// then go back to the first peeked byte or accept the peeked bytes as read. The JSON parser reads
// its input through one (CPeekableInStream).
#pragma once

#include <cstdint>

#include "core/object/IBase.h"

namespace kavu {

class ICancellation;
class IMemoryBlock;

// The order of these operations is part of the layout.
class IPeekableInStream : public virtual IBase {
public:
    // Up to count bytes that follow the bytes peeked so far, without consuming them.
    virtual int peek(void* buffer, int count) = 0;
    // The position with the peeked bytes counted as read.
    virtual int64_t getPosition() = 0;
    // The offset of the first occurrence of the pattern's bytes within the next maxLookAhead bytes,
    // -1 when there is none or the cancellation stops the search; consumes nothing.
    virtual int64_t find(IMemoryBlock* pattern, int maxLookAhead, ICancellation* cancel) = 0;
    // The next peek or read starts again at the first peeked byte.
    virtual void resetPeek() = 0;
    // Everything held for look-ahead counts as consumed.
    virtual void skipPeeked() = 0;
};

}  // namespace kavu
