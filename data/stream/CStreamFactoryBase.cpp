/*
 * Nine kinds of stream are opened here by one pattern: the try form does the work, and a single
 * helper turns its null into an error. The try forms are virtual and left to the subclass, so the
 * stream manager's create forms search its registered factories through this same code. No state
 * is kept between calls.
 */
#include "data/stream/CStreamFactoryBase.h"

#include "core/errors/CFileNotFoundError.h"

namespace kavu {

namespace {

// T is deduced from the try form's result, so each create form hands back its own interface
// without a cast.
template <class T>
P<T> orNotFound(P<T> stream, IURI* uri) {
    // Null is the one sign of failure looked at, whatever led to it; an exception raised inside a
    // try form passes through unchanged.
    if (!stream)
        throw CFileNotFoundError(uri);
    return stream;
}

}  // namespace

P<IInStream> CStreamFactoryBase::createInStream(IURI* uri, int shareMode) {
    return orNotFound(tryCreateInStream(uri, shareMode), uri);
}

P<IResetableInStream> CStreamFactoryBase::createResetableInStream(IURI* uri, int shareMode) {
    return orNotFound(tryCreateResetableInStream(uri, shareMode), uri);
}

P<ISeekableInStream> CStreamFactoryBase::createSeekableInStream(IURI* uri, int shareMode) {
    return orNotFound(tryCreateSeekableInStream(uri, shareMode), uri);
}

// The try form runs once and its stream is the one returned, so the creation mode takes effect
// once. The modes are passed on unchecked.
P<IOutStream> CStreamFactoryBase::createOutStream(IURI* uri, int shareMode, int creationMode, bool deleteOnClose) {
    return orNotFound(tryCreateOutStream(uri, shareMode, creationMode, deleteOnClose), uri);
}

P<IResetableOutStream> CStreamFactoryBase::createResetableOutStream(IURI* uri, int shareMode, int creationMode,
                                                                    bool deleteOnClose) {
    return orNotFound(tryCreateResetableOutStream(uri, shareMode, creationMode, deleteOnClose), uri);
}

P<ISeekableOutStream> CStreamFactoryBase::createSeekableOutStream(IURI* uri, int shareMode, int creationMode,
                                                                  bool deleteOnClose) {
    return orNotFound(tryCreateSeekableOutStream(uri, shareMode, creationMode, deleteOnClose), uri);
}

P<IIOStream> CStreamFactoryBase::createIOStream(IURI* uri, int shareMode, int creationMode, bool deleteOnClose) {
    return orNotFound(tryCreateIOStream(uri, shareMode, creationMode, deleteOnClose), uri);
}

P<IResetableIOStream> CStreamFactoryBase::createResetableIOStream(IURI* uri, int shareMode, int creationMode,
                                                                  bool deleteOnClose) {
    return orNotFound(tryCreateResetableIOStream(uri, shareMode, creationMode, deleteOnClose), uri);
}

P<ISeekableIOStream> CStreamFactoryBase::createSeekableIOStream(IURI* uri, int shareMode, int creationMode,
                                                                bool deleteOnClose) {
    return orNotFound(tryCreateSeekableIOStream(uri, shareMode, creationMode, deleteOnClose), uri);
}

}  // namespace kavu
