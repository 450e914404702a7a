/*
 * Moves the data through one buffer in rounds of read, progress report, write and end test,
 * counting bytes as they are written.
 */
#include "filesystem/CopyStream.h"

#include <vector>

#include "core/errors/CStreamError.h"
#include "core/errors/Localize.h"
#include "core/object/P.h"

namespace kavu {

bool copyStream(IInStream* in, IOutStream* out, ICopyProgress* progress, int bufferSize, int64_t* copied) {
    const P<IInStream> input(in);
    const P<IOutStream> output(out);
    const P<ICopyProgress> holder(progress);
    if (bufferSize <= 0)
        bufferSize = 0x10000;
    std::vector<char> buffer(static_cast<size_t>(bufferSize));
    int64_t written = 0;
    // Cleared before the early return, so an empty input reports 0 and true without a progress
    // call.
    if (copied)
        *copied = 0;
    const int64_t total = input->getSize();
    if (input->isEndOfStream())
        return true;
    for (;;) {
        const int n = input->read(buffer.data(), bufferSize);
        if (progress && !progress->onProgress(input->getPosition(), total))
            return false;
        if (n > 0) {
            output->writeFully(buffer.data(), n);
            written += n;
            if (copied)
                *copied = written;
        }
        // Tested after the write, so the last block is kept, and before the n <= 0 test, so an
        // empty final read still counts as success.
        if (input->isEndOfStream())
            return true;
        if (n <= 0)
            throw CStreamError(localize("kavu.copyStream.NoProgress", "The stream ended before its end (%URI%)."),
                               input->getURI().get());
    }
}

}  // namespace kavu
