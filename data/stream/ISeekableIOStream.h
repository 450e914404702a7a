// A resettable read and write stream that seeks from the start, the end or where it stands.
#pragma once

#include <cstdint>

#include "data/stream/IResetableIOStream.h"

namespace kavu {

// The order of these operations is part of the layout.
class ISeekableIOStream : public virtual IResetableIOStream {
public:
    virtual void seek(int64_t position) = 0;
    virtual void seekFromEnd(int64_t offset) = 0;
    virtual void seekFromCurrent(int64_t offset) = 0;
};

}  // namespace kavu
