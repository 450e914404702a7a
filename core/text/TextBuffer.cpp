#include "core/text/TextBuffer.h"

#include <new>

namespace kavu {

// Raw allocation functions, not new[] of one type: the same pair serves buffers of every unit type.
void* allocateTextBytes(std::size_t byteCount) {
    return ::operator new(byteCount);
}

void freeText(const void* buffer) noexcept {
    ::operator delete(const_cast<void*>(buffer));
}

}  // namespace kavu
