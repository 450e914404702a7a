/*
 * Opens streams by putting each request to a list of registered factories until one of them
 * answers with a stream. The nine try forms differ just in the kind of stream and the arguments;
 * the search itself is in askFactories. The create forms come from CStreamFactoryBase, which calls
 * these try forms and raises the error when the search ends with null. The list is read and
 * changed under m_lock. The free functions at the end send callers to the global manager.
 */
#include "data/stream/CStreamManager.h"

#include "core/threads/CScopedLock.h"

namespace kavu {

CStreamManager::CStreamManager() : m_factories(10) {}

// The place in the list is the priority: a factory added later is asked only for what the earlier
// ones decline.
void CStreamManager::registerFactory(P<IStreamFactory> factory) {
    CScopedLock lock(m_lock);
    m_factories.add(factory);
}

// One call takes out one entry, so a factory registered twice is still asked until a second call.
void CStreamManager::unregisterFactory(P<IStreamFactory> factory) {
    CScopedLock lock(m_lock);
    m_factories.remove(factory);
}

int CStreamManager::getFactoryCount() {
    CScopedLock lock(m_lock);
    return m_factories.getCount();
}

// An index out of range gives null: with two factories, 0 and 1 answer, -1 and 2 do not. A caller
// looping up to getFactoryCount needs this, because the lock is released between the two calls and
// the list may shrink.
P<IStreamFactory> CStreamManager::getFactory(int index) {
    CScopedLock lock(m_lock);
    return index >= 0 && index < m_factories.getCount() ? m_factories[index] : P<IStreamFactory>();
}

// Each factory is held while it is asked, so a factory that unregisters itself meanwhile stays alive.
template <class T, class Ask>
P<T> CStreamManager::askFactories(Ask ask) {
    CScopedLock lock(m_lock);
    // The count is read again on each pass, because a factory may register or unregister on this
    // thread while it is asked.
    for (int i = 0; i < m_factories.getCount(); ++i) {
        P<IStreamFactory> factory = m_factories[i];
        P<T> stream = ask(factory.get());
        // Null means declined, so the next factory is asked. If the first of three declines and
        // the second makes a stream, the third is never called. An exception from a factory ends
        // the search at once.
        if (stream)
            return stream;
    }
    return nullptr;
}

// The factory's try form is asked, not its create form, which would raise an error at the first
// factory that declines. Capturing by reference works because askFactories calls the lambda before
// it returns.
P<IInStream> CStreamManager::tryCreateInStream(IURI* uri, int shareMode) {
    return askFactories<IInStream>([&](IStreamFactory* f) { return f->tryCreateInStream(uri, shareMode); });
}

P<IResetableInStream> CStreamManager::tryCreateResetableInStream(IURI* uri, int shareMode) {
    return askFactories<IResetableInStream>(
        [&](IStreamFactory* f) { return f->tryCreateResetableInStream(uri, shareMode); });
}

P<ISeekableInStream> CStreamManager::tryCreateSeekableInStream(IURI* uri, int shareMode) {
    return askFactories<ISeekableInStream>(
        [&](IStreamFactory* f) { return f->tryCreateSeekableInStream(uri, shareMode); });
}

P<IOutStream> CStreamManager::tryCreateOutStream(IURI* uri, int shareMode, int creationMode, bool deleteOnClose) {
    return askFactories<IOutStream>(
        [&](IStreamFactory* f) { return f->tryCreateOutStream(uri, shareMode, creationMode, deleteOnClose); });
}

P<IResetableOutStream> CStreamManager::tryCreateResetableOutStream(IURI* uri, int shareMode, int creationMode,
                                                                   bool deleteOnClose) {
    return askFactories<IResetableOutStream>(
        [&](IStreamFactory* f) { return f->tryCreateResetableOutStream(uri, shareMode, creationMode, deleteOnClose); });
}

P<ISeekableOutStream> CStreamManager::tryCreateSeekableOutStream(IURI* uri, int shareMode, int creationMode,
                                                                 bool deleteOnClose) {
    return askFactories<ISeekableOutStream>(
        [&](IStreamFactory* f) { return f->tryCreateSeekableOutStream(uri, shareMode, creationMode, deleteOnClose); });
}

P<IIOStream> CStreamManager::tryCreateIOStream(IURI* uri, int shareMode, int creationMode, bool deleteOnClose) {
    return askFactories<IIOStream>(
        [&](IStreamFactory* f) { return f->tryCreateIOStream(uri, shareMode, creationMode, deleteOnClose); });
}

P<IResetableIOStream> CStreamManager::tryCreateResetableIOStream(IURI* uri, int shareMode, int creationMode,
                                                                 bool deleteOnClose) {
    return askFactories<IResetableIOStream>(
        [&](IStreamFactory* f) { return f->tryCreateResetableIOStream(uri, shareMode, creationMode, deleteOnClose); });
}

P<ISeekableIOStream> CStreamManager::tryCreateSeekableIOStream(IURI* uri, int shareMode, int creationMode,
                                                               bool deleteOnClose) {
    return askFactories<ISeekableIOStream>(
        [&](IStreamFactory* f) { return f->tryCreateSeekableIOStream(uri, shareMode, creationMode, deleteOnClose); });
}

// Runs the create form, which calls tryCreateInStream and through it the factory search.
P<IInStream> createInStream(IURI* uri, int shareMode) {
    return getGlobal<IStreamManager>()->createInStream(uri, shareMode);
}

P<IOutStream> createOutStream(IURI* uri, int shareMode, int creationMode, bool deleteOnClose) {
    return getGlobal<IStreamManager>()->createOutStream(uri, shareMode, creationMode, deleteOnClose);
}

}  // namespace kavu
