// IStreamManager: the process-wide stream factory (getGlobal<IStreamManager>()). It asks its
// factories in the order they were registered; the first that takes the URI makes the stream. Code
// that opens a stream by URI calls createInStream or createOutStream below.
#pragma once

#include "core/globals/CGlobalObjFactory.h"
#include "core/object/P.h"
#include "data/stream/IStreamFactory.h"

namespace kavu {

// The order of these operations is part of the layout.
class IStreamManager : public virtual IStreamFactory {
public:
    // Appends the factory; the same factory may be registered twice.
    virtual void registerFactory(P<IStreamFactory> factory) = 0;
    // Removes the first entry that is the same object; nothing happens when there is none.
    virtual void unregisterFactory(P<IStreamFactory> factory) = 0;
};

template <>
P<IStreamManager> createGlobal<IStreamManager>();

// The global stream manager's createInStream: CFileNotFoundError when no factory takes the URI.
P<IInStream> createInStream(IURI* uri, int shareMode);
// The global stream manager's createOutStream: CFileNotFoundError when no factory takes the URI.
P<IOutStream> createOutStream(IURI* uri, int shareMode, int creationMode, bool deleteOnClose);

}  // namespace kavu
