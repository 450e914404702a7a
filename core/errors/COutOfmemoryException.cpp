/*
 * Gives a failed allocation its fixed title and carries the size that was asked for.
 */
#include "core/errors/COutOfmemoryException.h"

namespace kavu {

COutOfmemoryException::COutOfmemoryException(const String& description, uint64_t requestedSize)
    : CException(description->isNull() ? String("Unspecified error") : description, String("OutOfMemory")),
      m_requestedSize(requestedSize) {}

}  // namespace kavu
