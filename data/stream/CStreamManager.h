// CStreamManager: the stream manager behind the global IStreamManager. Its factories are asked in
// registration order under one lock, which the same thread may take again (a factory may call the
// manager), so a stream being opened blocks other openings until it is done.
#pragma once

#include "core/collections/TCleaningSimpleArray.h"
#include "core/object/P.h"
#include "core/threads/Mutex.h"
#include "data/stream/CStreamFactoryBase.h"
#include "data/stream/IStreamManager.h"

namespace kavu {

class CStreamManager : public CStreamFactoryBase, public virtual IStreamManager {
public:
    CStreamManager();
    CStreamManager(const CStreamManager&) = delete;
    CStreamManager& operator=(const CStreamManager&) = delete;

    void registerFactory(P<IStreamFactory> factory) override;
    void unregisterFactory(P<IStreamFactory> factory) override;
    // The registered factories, in order (for tests and diagnostics).
    int getFactoryCount();
    P<IStreamFactory> getFactory(int index);

    // The first stream a registered factory makes, or null.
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

private:
    template <class T, class Ask>
    P<T> askFactories(Ask ask);

    Mutex m_lock;
    TCleaningSimpleArray<P<IStreamFactory>> m_factories;
};

}  // namespace kavu
