/*
 * Turns a URI into a disk stream, or into null when the URI belongs to another scheme. The nine
 * creation methods differ only in the interface they return: each hands its arguments to one of
 * three helpers, which ask takes first and then open the file in the stream's constructor. Null
 * therefore means "not for this factory", while a file that can't be opened raises.
 */
#include "data/stream/win32/CDiskStreamFactory.h"

#include "core/object/New.h"
#include "data/stream/win32/CDiskIOStream.h"
#include "data/stream/win32/CDiskInStream.h"
#include "data/stream/win32/CDiskOutStream.h"

namespace kavu {
namespace win32 {

namespace {

// No creation mode is passed, because CDiskInStream opens existing files only: a missing file
// raises CFileNotFoundError and doesn't give null.
P<CDiskInStream> inStream(IURI* uri, int shareMode) {
    return CDiskStreamFactory::takes(uri) ? New<CDiskInStream>(uri, shareMode) : nullptr;
}

// The creation mode isn't checked here; an unknown one raises CInvalidArgError from the
// CDiskIOStream within the new stream.
P<CDiskOutStream> outStream(IURI* uri, int shareMode, int creationMode, bool deleteOnClose) {
    return CDiskStreamFactory::takes(uri) ? New<CDiskOutStream>(uri, shareMode, creationMode, deleteOnClose) : nullptr;
}

// Both access bits are requested together, so a file that may only be read raises
// CFileAccessDeniedError.
P<CDiskIOStream> ioStream(IURI* uri, int shareMode, int creationMode, bool deleteOnClose) {
    return CDiskStreamFactory::takes(uri)
               ? New<CDiskIOStream>(uri, shareMode, creationMode,
                                    CDiskIOStream::ACCESS_READ | CDiskIOStream::ACCESS_WRITE, deleteOnClose)
               : nullptr;
}

}  // namespace

// Has to agree with the scheme test in the CDiskIOStream constructor: a scheme accepted only here
// would raise CFileNotFoundError there. A null URI is refused, so creation gives null for it. The
// path isn't looked at, so a "file" URI without one is taken and then raises.
bool CDiskStreamFactory::takes(IURI* uri) {
    return uri && (!uri->hasScheme() || uri->hasScheme(String("file")));
}

// The object is the same CDiskInStream for all three in-stream kinds, so even this plain one is
// seekable underneath.
P<IInStream> CDiskStreamFactory::tryCreateInStream(IURI* uri, int shareMode) {
    return inStream(uri, shareMode);
}

P<IResetableInStream> CDiskStreamFactory::tryCreateResetableInStream(IURI* uri, int shareMode) {
    return inStream(uri, shareMode);
}

P<ISeekableInStream> CDiskStreamFactory::tryCreateSeekableInStream(IURI* uri, int shareMode) {
    return inStream(uri, shareMode);
}

P<IOutStream> CDiskStreamFactory::tryCreateOutStream(IURI* uri, int shareMode, int creationMode, bool deleteOnClose) {
    return outStream(uri, shareMode, creationMode, deleteOnClose);
}

P<IResetableOutStream> CDiskStreamFactory::tryCreateResetableOutStream(IURI* uri, int shareMode, int creationMode,
                                                                       bool deleteOnClose) {
    return outStream(uri, shareMode, creationMode, deleteOnClose);
}

P<ISeekableOutStream> CDiskStreamFactory::tryCreateSeekableOutStream(IURI* uri, int shareMode, int creationMode,
                                                                     bool deleteOnClose) {
    return outStream(uri, shareMode, creationMode, deleteOnClose);
}

P<IIOStream> CDiskStreamFactory::tryCreateIOStream(IURI* uri, int shareMode, int creationMode, bool deleteOnClose) {
    return ioStream(uri, shareMode, creationMode, deleteOnClose);
}

P<IResetableIOStream> CDiskStreamFactory::tryCreateResetableIOStream(IURI* uri, int shareMode, int creationMode,
                                                                     bool deleteOnClose) {
    return ioStream(uri, shareMode, creationMode, deleteOnClose);
}

P<ISeekableIOStream> CDiskStreamFactory::tryCreateSeekableIOStream(IURI* uri, int shareMode, int creationMode,
                                                                   bool deleteOnClose) {
    return ioStream(uri, shareMode, creationMode, deleteOnClose);
}

}  // namespace win32
}  // namespace kavu
