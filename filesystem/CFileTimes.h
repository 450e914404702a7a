// CFileTimes: three given file times, unchanged for the object's life. The file system manager
// makes one from a file object's times; the Windows kind reads them from a disk file.
#pragma once

#include <cstdint>

#include "core/object/CObject.h"
#include "filesystem/IFileTimes.h"

namespace kavu {

class CFileTimes : public CObject, public virtual IFileTimes {
public:
    // Milliseconds since 1900-01-01 00:00 UTC.
    CFileTimes(int64_t creation, int64_t lastAccess, int64_t lastWrite)
        : m_creation(creation), m_lastAccess(lastAccess), m_lastWrite(lastWrite) {}

    int64_t getCreationTime() const override { return m_creation; }
    int64_t getLastAccessTime() const override { return m_lastAccess; }
    int64_t getLastWriteTime() const override { return m_lastWrite; }

private:
    int64_t m_creation;
    int64_t m_lastAccess;
    int64_t m_lastWrite;
};

}  // namespace kavu
