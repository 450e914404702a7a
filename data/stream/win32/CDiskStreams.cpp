// The constructors of the two one-way disk streams: each opens its CDiskIOStream member.
#include "data/stream/win32/CDiskInStream.h"
#include "data/stream/win32/CDiskOutStream.h"

namespace kavu {
namespace win32 {

CDiskInStream::CDiskInStream(IURI* uri, int shareMode)
    : m_stream(uri, shareMode, 1, CDiskIOStream::ACCESS_READ, false) {}

CDiskOutStream::CDiskOutStream(IURI* uri, int shareMode, int creationMode, bool deleteOnClose)
    : m_stream(uri, shareMode, creationMode, CDiskIOStream::ACCESS_WRITE, deleteOnClose) {}

}  // namespace win32
}  // namespace kavu
