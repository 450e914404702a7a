// The two copy bodies that every in-stream and out-stream share.
#include <memory>

#include "core/errors/CInvalidArgError.h"
#include "core/globals/CGlobalObjFactory.h"
#include "core/threads/IThreadManager.h"
#include "data/stream/ICancellation.h"
#include "data/stream/IInStream.h"
#include "data/stream/IOutStream.h"

namespace kavu {

namespace {

// A null buffer gets one for the call; a copy with no room per read would never end.
std::unique_ptr<char[]> bufferFor(void*& buffer, int bufferSize, const char* method) {
    if (bufferSize < 1)
        throw CInvalidArgError(String("bufferSize < 1"), String(method));
    std::unique_ptr<char[]> owned;
    if (!buffer) {
        owned.reset(new char[bufferSize]);
        buffer = owned.get();
    }
    return owned;
}

}  // namespace

void IInStream::copyTo(IOutStream* target, void* buffer, int bufferSize, ICancellation* cancel) {
    std::unique_ptr<char[]> owned = bufferFor(buffer, bufferSize, "IInStream::copyTo");
    while (!isEndOfStream()) {
        if (cancel && cancel->isCancelled())
            break;
        int n = read(buffer, bufferSize);
        target->writeFully(buffer, n > 0 ? n : 0);
    }
}

void IOutStream::copyFrom(IInStream* source, void* buffer, int bufferSize, ICancellation* cancel) {
    std::unique_ptr<char[]> owned = bufferFor(buffer, bufferSize, "IOutStream::copyFrom");
    while (!source->isEndOfStream()) {
        if (cancel && cancel->isCancelled())
            break;
        int n = source->read(buffer, bufferSize);
        if (n > 0)
            writeFully(buffer, n);
        else
            getGlobal<IThreadManager>()->sleep(100);
    }
}

}  // namespace kavu
