// Sizes and offsets that add or multiply counts, computed in 64 bits and checked before anything is
// allocated or written, so that no buffer is ever shorter than what goes into it. Past the limit the
// framework's out-of-memory error. Strings, streams, codecs, printers and images size through it.
#pragma once

#include <cstdint>

namespace kavu {

// The largest byte count of one buffer: sizes, lengths and offsets in the interfaces are int.
constexpr int64_t kMaxBufferBytes = 0x7FFFFFFF;

// size as an int when 0 <= size <= limit; otherwise throws COutOfmemoryException carrying description
// and the size asked for.
int checkedSize(int64_t size, const char* description, int64_t limit = kMaxBufferBytes);

}  // namespace kavu
