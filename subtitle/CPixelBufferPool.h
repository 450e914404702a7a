// CPixelBufferPool: keeps a few released picture buffers so that the next subtitle picture of the
// same size is written into memory that is already mapped. A fresh frame-sized buffer costs more in
// page faults than drawing the subtitle does (a 1920x1080 frame is 8 MB, some 2,000 pages), and a
// host changes subtitles every few seconds. The subtitle renderer takes its buffers from the shared
// pool; a picture hands its buffer back when its last reference goes.
#pragma once

#include <cstdint>
#include <memory>

#include "core/object/CObject.h"
#include "core/object/P.h"
#include "core/threads/Mutex.h"

namespace subtitle {

class CPixelBufferPool {
public:
    // At most this many buffers wait in the pool; one more released buffer is freed.
    static constexpr int kSpareCount = 2;

    // The process-wide pool, made on first use. Safe on any thread.
    static CPixelBufferPool& shared();

    CPixelBufferPool();
    // Frees the waiting buffers.
    ~CPixelBufferPool();
    CPixelBufferPool(const CPixelBufferPool&) = delete;
    CPixelBufferPool& operator=(const CPixelBufferPool&) = delete;

    // What a buffer holds as the last picture written into it left it, so that the next picture of
    // that size rewrites only what differs: a width x height picture of 4-byte pixels in which every
    // pixel outside the rectangle [left, right) x [top, bottom) is fill. Whoever writes the buffer
    // other than as described makes it unknown first. A new buffer is unknown.
    struct Contents {
        bool known = false;
        int32_t width = 0;
        int32_t height = 0;
        uint32_t fill = 0;
        int32_t left = 0;
        int32_t top = 0;
        int32_t right = 0;
        int32_t bottom = 0;
    };

    // An object that owns a buffer of exactly size bytes and gives it back to this pool, with what it
    // holds, when its last reference goes; data() is the buffer. A waiting buffer of that size is
    // used when there is one, with its contents as described. Raises std::bad_alloc when the memory
    // is not there.
    class CBuffer : public kavu::CObject {
    public:
        CBuffer(CPixelBufferPool& pool, std::unique_ptr<uint8_t[]> data, int32_t size, const Contents& contents);
        ~CBuffer() override;
        CBuffer(const CBuffer&) = delete;
        CBuffer& operator=(const CBuffer&) = delete;

        uint8_t* data() const { return m_data.get(); }
        int32_t size() const { return m_size; }
        Contents& contents() { return m_contents; }

    private:
        CPixelBufferPool& m_pool;
        std::unique_ptr<uint8_t[]> m_data;
        int32_t m_size;
        Contents m_contents;
    };
    kavu::P<CBuffer> take(int32_t size);

    // Frees the waiting buffers; buffers in use still come back later. The filter calls it when
    // its last instance goes, so that a host keeps no frame-sized memory for pictures to come.
    void releaseSpares() noexcept;

    // How many buffers wait, for tests.
    int getSpareCount() const;

private:
    void giveBack(std::unique_ptr<uint8_t[]> data, int32_t size, const Contents& contents) noexcept;

    struct Spare {
        std::unique_ptr<uint8_t[]> data;
        int32_t size = 0;
        Contents contents;
    };
    kavu::Mutex m_lock;
    // The most recently released first.
    Spare m_spares[kSpareCount];
    int m_count = 0;
};

}  // namespace subtitle
