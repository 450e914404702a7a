// IStreamFactory: makes streams for URIs. Each kind of stream has a pair of operations: the try form
// returns null when the factory does not take the URI, the create form raises CFileNotFoundError for
// the URI instead. The disk stream factory is the one factory of the system; the stream manager
// (IStreamManager) answers the same operations by asking its factories.
//
// shareMode: what others may do while the stream is open: 0 nothing, 1 read, 2 read and write (and
// delete, where the platform offers it). creationMode: 1 open an existing file, 2 create it anew
// (emptying one that exists), 3 open it or create it when missing. deleteOnClose: the file goes when
// its last handle closes.
#pragma once

#include "core/object/IBase.h"
#include "core/object/P.h"
#include "data/stream/IIOStream.h"
#include "data/stream/IInStream.h"
#include "data/stream/IOutStream.h"
#include "data/stream/IResetableIOStream.h"
#include "data/stream/IResetableInStream.h"
#include "data/stream/IResetableOutStream.h"
#include "data/stream/ISeekableIOStream.h"
#include "data/stream/ISeekableInStream.h"
#include "data/stream/ISeekableOutStream.h"
#include "data/uri/IURI.h"

namespace kavu {

// The order of these operations is part of the layout.
class IStreamFactory : public virtual IBase {
public:
    virtual P<IInStream> tryCreateInStream(IURI* uri, int shareMode) = 0;
    virtual P<IInStream> createInStream(IURI* uri, int shareMode) = 0;
    virtual P<IResetableInStream> tryCreateResetableInStream(IURI* uri, int shareMode) = 0;
    virtual P<IResetableInStream> createResetableInStream(IURI* uri, int shareMode) = 0;
    virtual P<ISeekableInStream> tryCreateSeekableInStream(IURI* uri, int shareMode) = 0;
    virtual P<ISeekableInStream> createSeekableInStream(IURI* uri, int shareMode) = 0;
    virtual P<IOutStream> tryCreateOutStream(IURI* uri, int shareMode, int creationMode, bool deleteOnClose) = 0;
    virtual P<IOutStream> createOutStream(IURI* uri, int shareMode, int creationMode, bool deleteOnClose) = 0;
    virtual P<IResetableOutStream> tryCreateResetableOutStream(IURI* uri, int shareMode, int creationMode,
                                                               bool deleteOnClose) = 0;
    virtual P<IResetableOutStream> createResetableOutStream(IURI* uri, int shareMode, int creationMode,
                                                            bool deleteOnClose) = 0;
    virtual P<ISeekableOutStream> tryCreateSeekableOutStream(IURI* uri, int shareMode, int creationMode,
                                                             bool deleteOnClose) = 0;
    virtual P<ISeekableOutStream> createSeekableOutStream(IURI* uri, int shareMode, int creationMode,
                                                          bool deleteOnClose) = 0;
    virtual P<IIOStream> tryCreateIOStream(IURI* uri, int shareMode, int creationMode, bool deleteOnClose) = 0;
    virtual P<IIOStream> createIOStream(IURI* uri, int shareMode, int creationMode, bool deleteOnClose) = 0;
    virtual P<IResetableIOStream> tryCreateResetableIOStream(IURI* uri, int shareMode, int creationMode,
                                                             bool deleteOnClose) = 0;
    virtual P<IResetableIOStream> createResetableIOStream(IURI* uri, int shareMode, int creationMode,
                                                          bool deleteOnClose) = 0;
    virtual P<ISeekableIOStream> tryCreateSeekableIOStream(IURI* uri, int shareMode, int creationMode,
                                                           bool deleteOnClose) = 0;
    virtual P<ISeekableIOStream> createSeekableIOStream(IURI* uri, int shareMode, int creationMode,
                                                        bool deleteOnClose) = 0;
};

}  // namespace kavu
