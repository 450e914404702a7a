#include "subtitle/CDrawSurfacePool.h"

#include <cstdint>
#include <cstring>
#include <utility>

#include "core/object/New.h"
#include "core/threads/CScopedLock.h"
#include "core/values/CSize.h"

namespace subtitle {

namespace {

// Opaque black in the DIB layout (blue, green, red, alpha in memory), as a new surface starts.
const uint32_t kOpaqueBlack = 0xFF000000u;

void clearRows(kavu::gui::win32::CDIBDraw* surface, int width, int rows) {
    kavu::P<kavu::gui::IRGBAImage> image = surface->getRGBAImage();
    uint8_t* const first = image->getFirstRow();
    const int stride = image->getStride();
    if (rows <= 0)
        return;
    uint8_t* pixel = first;
    for (int x = 0; x < width; ++x, pixel += 4)
        std::memcpy(pixel, &kOpaqueBlack, 4);
    // The other rows are copies of the first.
    uint8_t* row = first + stride;
    for (int y = 1; y < rows; ++y, row += stride)
        std::memcpy(row, first, static_cast<size_t>(width) * 4);
}

}  // namespace

CDrawSurfacePool& CDrawSurfacePool::shared() {
    // Made after the framework's load-time objects, so it goes before them when the library unloads.
    static CDrawSurfacePool pool;
    return pool;
}

CDrawSurfacePool::CDrawSurfacePool() = default;

CDrawSurfacePool::~CDrawSurfacePool() = default;

kavu::P<kavu::gui::win32::CDIBDraw> CDrawSurfacePool::take(int width, int rows) {
    kavu::P<kavu::gui::win32::CDIBDraw> surface;
    bool black = false;
    {
        kavu::CScopedLock lock(m_lock);
        int best = -1;
        int bestRows = 0;
        for (int i = 0; i < m_count; ++i) {
            const kavu::CSize size = m_spares[i]->getImage()->getSize();
            if (size.width != width || size.height < rows)
                continue;
            if (best < 0 || size.height < bestRows) {
                best = i;
                bestRows = size.height;
            }
        }
        if (best >= 0) {
            surface = std::move(m_spares[best]);
            black = m_black[best];
            for (int j = best + 1; j < m_count; ++j) {
                m_spares[j - 1] = std::move(m_spares[j]);
                m_black[j - 1] = m_black[j];
            }
            --m_count;
        }
    }
    if (!surface)
        return kavu::New<kavu::gui::win32::CDIBDraw>(kavu::CSize(width, rows));
    if (!black)
        clearRows(surface.get(), width, rows);
    return surface;
}

void CDrawSurfacePool::giveBack(kavu::P<kavu::gui::win32::CDIBDraw> surface, bool black) noexcept {
    if (!surface)
        return;
    kavu::P<kavu::gui::win32::CDIBDraw> dropped;
    try {
        kavu::CScopedLock lock(m_lock);
        // The newest stays: it has the size the host uses now. The oldest makes room.
        if (m_count == kSpareCount)
            dropped = std::move(m_spares[kSpareCount - 1]);
        else
            ++m_count;
        for (int i = m_count - 1; i > 0; --i) {
            m_spares[i] = std::move(m_spares[i - 1]);
            m_black[i] = m_black[i - 1];
        }
        m_spares[0] = std::move(surface);
        m_black[0] = black;
    } catch (...) {
        // Taking the lock failed; the surface is destroyed instead of kept.
    }
    // Destroyed here, outside the lock, together with a surface that could not be kept.
    dropped = nullptr;
    surface = nullptr;
}

kavu::P<kavu::gui::IFont> CDrawSurfacePool::font(kavu::P<kavu::gui::IFont> (*make)()) {
    {
        kavu::CScopedLock lock(m_lock);
        if (m_font)
            return m_font;
    }
    // Made outside the lock; of two threads that both make one, the first to come back keeps its.
    kavu::P<kavu::gui::IFont> made = make();
    kavu::CScopedLock lock(m_lock);
    if (!m_font)
        m_font = made;
    return m_font;
}

void CDrawSurfacePool::releaseSpares() noexcept {
    kavu::P<kavu::gui::win32::CDIBDraw> spares[kSpareCount];
    kavu::P<kavu::gui::IFont> font;
    try {
        kavu::CScopedLock lock(m_lock);
        for (int i = 0; i < m_count; ++i)
            spares[i] = std::move(m_spares[i]);
        m_count = 0;
        font = std::move(m_font);
    } catch (...) {
        // Taking the lock failed; the surfaces wait until the next time.
    }
    // Destroyed here, outside the lock, as the array and the font go; a surface holds the font it
    // has selected itself.
}

int CDrawSurfacePool::getSpareCount() const {
    kavu::CScopedLock lock(m_lock);
    return m_count;
}

}  // namespace subtitle
