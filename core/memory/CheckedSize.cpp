/*
 * Narrows a 64-bit size to int only after the range check; a limit above 2147483647 has no effect,
 * and a negative size is reported as 0.
 */
#include "core/memory/CheckedSize.h"

#include "core/errors/COutOfmemoryException.h"
#include "core/text/String.h"

namespace kavu {

int checkedSize(int64_t size, const char* description, int64_t limit) {
    if (size < 0 || size > limit || size > kMaxBufferBytes)
        throw COutOfmemoryException(String(description), size < 0 ? 0 : static_cast<uint64_t>(size));
    return static_cast<int>(size);
}

}  // namespace kavu
