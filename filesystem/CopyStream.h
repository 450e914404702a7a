// copyStream: the byte copy of the file system manager's copies across file systems, from one open
// stream to another with progress.
#pragma once

#include <cstdint>

#include "data/stream/IInStream.h"
#include "data/stream/IOutStream.h"
#include "filesystem/ICopyProgress.h"

namespace kavu {

// Copies the input to its end in blocks of bufferSize bytes (0 or less: 65536). After each read the
// progress object, which may be null, is told the input's position out of its size; false stops the
// copy before the block is written, and the result is false. A read of no bytes before the end
// raises CStreamError: an input that never ends its stream would copy forever. Neither stream is
// closed. copied, when given, receives the number of bytes written.
bool copyStream(IInStream* in, IOutStream* out, ICopyProgress* progress, int bufferSize, int64_t* copied = nullptr);

}  // namespace kavu
