// The stream operations of memory blocks: a 32-bit length, least significant byte first, then the
// contents.
#include <algorithm>
#include <cstring>
#include <vector>

#include "core/errors/CParseError.h"
#include "core/memory/CMemoryBlockBase.h"
#include "data/stream/IInStream.h"
#include "data/stream/IOutStream.h"

namespace kavu {

void CMemoryBlockBase::writeTo(IOutStream* out) const {
    const uint32_t size = static_cast<uint32_t>(m_size);
    const uint8_t length[4] = {static_cast<uint8_t>(size), static_cast<uint8_t>(size >> 8),
                               static_cast<uint8_t>(size >> 16), static_cast<uint8_t>(size >> 24)};
    out->writeFully(length, 4);
    out->writeFully(m_data, m_size);
}

bool CMemoryBlockBase::readFrom(IInStream* in) {
    uint8_t length[4];
    in->readFully(length, 4);
    const int32_t size =
        static_cast<int32_t>(static_cast<uint32_t>(length[0]) | static_cast<uint32_t>(length[1]) << 8 |
                             static_cast<uint32_t>(length[2]) << 16 | static_cast<uint32_t>(length[3]) << 24);
    if (size < 0)
        throw CParseError(String("A memory block cannot have a negative size."));
    // Read aside first, so a stream that ends early leaves the block as it was, and in bounded
    // pieces, so that a length header larger than the stream costs no more than the stream holds.
    const int32_t kPiece = 1 << 20;
    std::vector<uint8_t> bytes;
    while (static_cast<int32_t>(bytes.size()) < size) {
        const int32_t piece = std::min(kPiece, size - static_cast<int32_t>(bytes.size()));
        const size_t at = bytes.size();
        bytes.resize(at + static_cast<size_t>(piece));
        in->readFully(bytes.data() + at, piece);
    }
    setSize(size);
    makeOwned();
    if (size > 0)
        std::memcpy(m_data, bytes.data(), static_cast<size_t>(size));
    return true;
}

}  // namespace kavu
