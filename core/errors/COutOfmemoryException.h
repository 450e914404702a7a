// Raised when a buffer of the requested size cannot be had. It stands directly below CException, apart
// from the general errors.
#pragma once

#include <cstdint>

#include "core/errors/CException.h"

namespace kavu {

class COutOfmemoryException : public CException {
public:
    // Title "OutOfMemory"; a null description reads "Unspecified error".
    explicit COutOfmemoryException(const String& description = null, uint64_t requestedSize = 0);

    uint64_t getRequestedSize() const { return m_requestedSize; }

private:
    uint64_t m_requestedSize;
};

}  // namespace kavu
