// CDiskStreamFactory: the stream factory of "file" URIs and URIs without a scheme, and the one
// factory the global stream manager is made with. In-stream kinds give a CDiskInStream, out-stream
// kinds a CDiskOutStream and read-write kinds a CDiskIOStream. It has no state.
#pragma once

#include "data/stream/CStreamFactoryBase.h"

namespace kavu {
namespace win32 {

class CDiskStreamFactory : public CStreamFactoryBase {
public:
    // Null for a URI with another scheme; errors of opening the file pass on.
    P<IInStream> tryCreateInStream(IURI* uri, int shareMode) override;
    P<IResetableInStream> tryCreateResetableInStream(IURI* uri, int shareMode) override;
    P<ISeekableInStream> tryCreateSeekableInStream(IURI* uri, int shareMode) override;
    P<IOutStream> tryCreateOutStream(IURI* uri, int shareMode, int creationMode, bool deleteOnClose) override;
    P<IResetableOutStream> tryCreateResetableOutStream(IURI* uri, int shareMode, int creationMode,
                                                       bool deleteOnClose) override;
    P<ISeekableOutStream> tryCreateSeekableOutStream(IURI* uri, int shareMode, int creationMode,
                                                     bool deleteOnClose) override;
    P<IIOStream> tryCreateIOStream(IURI* uri, int shareMode, int creationMode, bool deleteOnClose) override;
    P<IResetableIOStream> tryCreateResetableIOStream(IURI* uri, int shareMode, int creationMode,
                                                     bool deleteOnClose) override;
    P<ISeekableIOStream> tryCreateSeekableIOStream(IURI* uri, int shareMode, int creationMode,
                                                   bool deleteOnClose) override;

    // The factory takes the URI: its scheme is "file" (any case) or it has none.
    static bool takes(IURI* uri);
};

}  // namespace win32
}  // namespace kavu
