// CStreamFactoryBase: the create forms of IStreamFactory, shared by the stream manager and the disk
// stream factory. Each calls the try form of its kind (so a subclass's try form is used) and raises
// CFileNotFoundError for the URI when that gives null.
#pragma once

#include "core/object/CObject.h"
#include "data/stream/IStreamFactory.h"

namespace kavu {

class CStreamFactoryBase : public CObject, public virtual IStreamFactory {
public:
    P<IInStream> createInStream(IURI* uri, int shareMode) override;
    P<IResetableInStream> createResetableInStream(IURI* uri, int shareMode) override;
    P<ISeekableInStream> createSeekableInStream(IURI* uri, int shareMode) override;
    P<IOutStream> createOutStream(IURI* uri, int shareMode, int creationMode, bool deleteOnClose) override;
    P<IResetableOutStream> createResetableOutStream(IURI* uri, int shareMode, int creationMode,
                                                    bool deleteOnClose) override;
    P<ISeekableOutStream> createSeekableOutStream(IURI* uri, int shareMode, int creationMode,
                                                  bool deleteOnClose) override;
    P<IIOStream> createIOStream(IURI* uri, int shareMode, int creationMode, bool deleteOnClose) override;
    P<IResetableIOStream> createResetableIOStream(IURI* uri, int shareMode, int creationMode,
                                                  bool deleteOnClose) override;
    P<ISeekableIOStream> createSeekableIOStream(IURI* uri, int shareMode, int creationMode,
                                                bool deleteOnClose) override;
};

}  // namespace kavu
