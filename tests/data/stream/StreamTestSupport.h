// Helpers of the stream tests: byte vectors in and out of streams, patterned data, and an in-stream
// whose reads are recorded and which can be told to return nothing for a while.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/object/CObject.h"
#include "core/object/New.h"
#include "data/stream/CMemoryIOStream.h"
#include "data/stream/ICancellation.h"
#include "data/stream/IInStream.h"
#include "data/stream/IOutStream.h"

namespace kavu {
namespace test {

using Bytes = std::vector<uint8_t>;

inline Bytes bytesOf(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// 0, 1, ... 250, 0, 1, ...: a pattern whose period does not divide the usual block sizes.
inline Bytes patterned(size_t size) {
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(i % 251);
    return bytes;
}

// Everything left in the stream, read in pieces of the given size.
inline Bytes readRest(IInStream* in, int piece = 4096) {
    Bytes result;
    std::vector<uint8_t> buffer(static_cast<size_t>(piece));
    for (;;) {
        const int n = in->read(buffer.data(), piece);
        if (n <= 0)
            break;
        result.insert(result.end(), buffer.begin(), buffer.begin() + n);
    }
    return result;
}

inline P<CMemoryIOStream> memoryStreamOf(const Bytes& bytes) {
    P<CMemoryIOStream> stream = New<CMemoryIOStream>();
    stream->writeFully(bytes.data(), static_cast<int>(bytes.size()));
    stream->seek(0);
    return stream;
}

inline Bytes contentsOf(CMemoryIOStream* stream) {
    P<IMemoryBlock> block = stream->getMemoryBlock();
    return Bytes(block->getData(), block->getData() + block->getSize());
}

// Hands out its bytes, at most `piece` per read, and records the count each read asked for and got.
// While `emptyReads` is above 0, a read returns nothing (and counts it down) without being at the end.
class CRecordingInStream : public CObject, public virtual IInStream {
public:
    CRecordingInStream(Bytes bytes, int piece) : m_bytes(std::move(bytes)), m_piece(piece) {}

    int64_t getPosition() override { return static_cast<int64_t>(m_position); }
    int64_t getSize() override { return static_cast<int64_t>(m_bytes.size()); }
    bool isClosed() override { return false; }
    void close() override {}
    P<IURI> getURI() override { return nullptr; }
    void readFully(void* buffer, int count) override { read(buffer, count); }
    int read(void* buffer, int count) override {
        asked.push_back(count);
        if (emptyReads > 0) {
            --emptyReads;
            got.push_back(0);
            return 0;
        }
        size_t n = std::min<size_t>(
            {static_cast<size_t>(count > 0 ? count : 0), static_cast<size_t>(m_piece), m_bytes.size() - m_position});
        std::memcpy(buffer, m_bytes.data() + m_position, n);
        m_position += n;
        got.push_back(static_cast<int>(n));
        return static_cast<int>(n);
    }
    int readSome(void* buffer, int count) override {
        ++readSomeCalls;
        return read(buffer, count);
    }
    void skipFully(int count) override { skip(count); }
    int skip(int count) override {
        size_t n = std::min<size_t>(static_cast<size_t>(count > 0 ? count : 0), m_bytes.size() - m_position);
        m_position += n;
        return static_cast<int>(n);
    }
    int skipSome(int count) override { return skip(count); }
    bool isEndOfStream() override { return m_position >= m_bytes.size(); }

    std::vector<int> asked;
    std::vector<int> got;
    int emptyReads = 0;
    int readSomeCalls = 0;

private:
    Bytes m_bytes;
    size_t m_position = 0;
    int m_piece;
};

// Says stop once it has been asked `allowed` times.
class CCountingCancellation : public CObject, public virtual ICancellation {
public:
    explicit CCountingCancellation(int allowed) : m_allowed(allowed) {}
    bool isCancelled() override { return ++asked > m_allowed; }
    int asked = 0;

private:
    int m_allowed;
};

}  // namespace test
}  // namespace kavu
