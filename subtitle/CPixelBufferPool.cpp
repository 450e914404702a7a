#include "subtitle/CPixelBufferPool.h"

#include <new>

#include "core/object/New.h"
#include "core/threads/CScopedLock.h"

namespace subtitle {

CPixelBufferPool& CPixelBufferPool::shared() {
    // Made after the framework's load-time objects, so it goes before them when the library unloads.
    static CPixelBufferPool pool;
    return pool;
}

CPixelBufferPool::CPixelBufferPool() = default;

CPixelBufferPool::~CPixelBufferPool() {
    for (int i = 0; i < m_count; ++i)
        delete[] m_spares[i].data;
}

CPixelBufferPool::CBuffer::CBuffer(CPixelBufferPool& pool, uint8_t* data, int32_t size)
    : m_pool(pool), m_data(data), m_size(size) {}

CPixelBufferPool::CBuffer::~CBuffer() {
    m_pool.giveBack(m_data, m_size);
}

kavu::P<CPixelBufferPool::CBuffer> CPixelBufferPool::take(int32_t size) {
    uint8_t* data = nullptr;
    {
        kavu::CScopedLock lock(m_lock);
        for (int i = 0; i < m_count; ++i) {
            if (m_spares[i].size != size)
                continue;
            data = m_spares[i].data;
            for (int j = i + 1; j < m_count; ++j)
                m_spares[j - 1] = m_spares[j];
            --m_count;
            break;
        }
    }
    if (!data)
        data = new uint8_t[size > 0 ? size : 1];
    try {
        return kavu::New<CBuffer>(*this, data, size);
    } catch (...) {
        delete[] data;
        throw;
    }
}

void CPixelBufferPool::releaseSpares() noexcept {
    Spare spares[kSpareCount];
    int count = 0;
    try {
        kavu::CScopedLock lock(m_lock);
        count = m_count;
        for (int i = 0; i < count; ++i)
            spares[i] = m_spares[i];
        m_count = 0;
    } catch (...) {
        // Taking the lock failed; the buffers wait until the next time.
    }
    for (int i = 0; i < count; ++i)
        delete[] spares[i].data;
}

int CPixelBufferPool::getSpareCount() const {
    kavu::CScopedLock lock(m_lock);
    return m_count;
}

void CPixelBufferPool::giveBack(uint8_t* data, int32_t size) noexcept {
    uint8_t* dropped = data;
    try {
        kavu::CScopedLock lock(m_lock);
        // The newest stays: it is the size the host uses now. The oldest makes room.
        dropped = m_count == kSpareCount ? m_spares[kSpareCount - 1].data : nullptr;
        if (m_count < kSpareCount)
            ++m_count;
        for (int i = m_count - 1; i > 0; --i)
            m_spares[i] = m_spares[i - 1];
        m_spares[0] = {data, size};
    } catch (...) {
        // Taking the lock failed; the buffer is freed instead of kept.
    }
    delete[] dropped;
}

}  // namespace subtitle
