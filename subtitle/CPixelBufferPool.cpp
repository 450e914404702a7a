#include "subtitle/CPixelBufferPool.h"

#include <new>
#include <utility>

#include "core/object/New.h"
#include "core/threads/CScopedLock.h"

namespace subtitle {

CPixelBufferPool& CPixelBufferPool::shared() {
    // Made after the framework's load-time objects, so it goes before them when the library unloads.
    static CPixelBufferPool pool;
    return pool;
}

CPixelBufferPool::CPixelBufferPool() = default;

CPixelBufferPool::~CPixelBufferPool() = default;

CPixelBufferPool::CBuffer::CBuffer(CPixelBufferPool& pool, std::unique_ptr<uint8_t[]> data, int32_t size,
                                   const Contents& contents)
    : m_pool(pool), m_data(std::move(data)), m_size(size), m_contents(contents) {}

CPixelBufferPool::CBuffer::~CBuffer() {
    m_pool.giveBack(std::move(m_data), m_size, m_contents);
}

kavu::P<CPixelBufferPool::CBuffer> CPixelBufferPool::take(int32_t size) {
    std::unique_ptr<uint8_t[]> data;
    Contents contents;
    {
        kavu::CScopedLock lock(m_lock);
        for (int i = 0; i < m_count; ++i) {
            if (m_spares[i].size != size)
                continue;
            data = std::move(m_spares[i].data);
            contents = m_spares[i].contents;
            for (int j = i + 1; j < m_count; ++j)
                m_spares[j - 1] = std::move(m_spares[j]);
            --m_count;
            break;
        }
    }
    if (!data)
        data.reset(new uint8_t[size > 0 ? size : 1]);
    // A failure to make the object frees the buffer.
    return kavu::New<CBuffer>(*this, std::move(data), size, contents);
}

void CPixelBufferPool::releaseSpares() noexcept {
    Spare spares[kSpareCount];
    try {
        kavu::CScopedLock lock(m_lock);
        for (int i = 0; i < m_count; ++i)
            spares[i] = std::move(m_spares[i]);
        m_count = 0;
    } catch (...) {
        // Taking the lock failed; the buffers wait until the next time.
    }
    // Freed here, outside the lock, as the array goes.
}

int CPixelBufferPool::getSpareCount() const {
    kavu::CScopedLock lock(m_lock);
    return m_count;
}

void CPixelBufferPool::giveBack(std::unique_ptr<uint8_t[]> data, int32_t size, const Contents& contents) noexcept {
    std::unique_ptr<uint8_t[]> dropped;
    try {
        kavu::CScopedLock lock(m_lock);
        // The newest stays: it is the size the host uses now. The oldest makes room.
        if (m_count == kSpareCount)
            dropped = std::move(m_spares[kSpareCount - 1].data);
        else
            ++m_count;
        for (int i = m_count - 1; i > 0; --i)
            m_spares[i] = std::move(m_spares[i - 1]);
        m_spares[0].data = std::move(data);
        m_spares[0].size = size;
        m_spares[0].contents = contents;
    } catch (...) {
        // Taking the lock failed; the buffer is freed instead of kept.
    }
    // Freed here, outside the lock, together with a buffer that could not be kept.
}

}  // namespace subtitle
