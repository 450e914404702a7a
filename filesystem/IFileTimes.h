// IFileTimes: the creation, last-access and last-write times of a file, in milliseconds since
// 1900-01-01 00:00 UTC; 0 where a time could not be read. The system object's getFileTimes and the
// file information hand them out.
#pragma once

#include <cstdint>

#include "core/object/IBase.h"

namespace kavu {

// The order of these operations is part of the layout.
class IFileTimes : public virtual IBase {
public:
    virtual int64_t getCreationTime() const = 0;
    virtual int64_t getLastAccessTime() const = 0;
    virtual int64_t getLastWriteTime() const = 0;
};

}  // namespace kavu
