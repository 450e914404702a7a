// Scans and images for the imaging tests: a scan over rows held by the test (counting its reads), an
// allocation tracker listener that sums the reports, and small helpers to build RGBA images.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "core/errors/CInvalidArgError.h"
#include "core/memory/IAllocationTrackerListener.h"
#include "core/object/CObject.h"
#include "core/object/New.h"
#include "core/object/P.h"
#include "gui/CRGBAImage.h"
#include "gui/CRGBAPixelFormat.h"
#include "gui/IImageScan.h"

namespace kavu {
namespace test {

// A scan over rows of bytes in a given format; it counts getLine calls so tests can see what a
// consumer reads.
class CRowScan : public CObject, public virtual gui::IImageScan {
public:
    CRowScan(const gui::CRGBAPixelFormat& format, int width, std::vector<std::vector<uint8_t>> rows)
        : m_format(format), m_width(width), m_rows(std::move(rows)) {}

    CRect getRect() const override { return CRect(0, 0, m_width, int(m_rows.size())); }
    P<gui::IPixelFormat> getPixelFormat() const override {
        return P<gui::IPixelFormat>(const_cast<gui::CRGBAPixelFormat*>(&m_format));
    }
    const uint8_t* getLine(int plane) override {
        if (plane != 0)
            throw CInvalidArgError(null, null);
        ++lineReads;
        return m_index < 0 ? nullptr : m_rows[m_index].data();
    }
    int getLineSize(int) const override { return m_width * m_format.getBytesPerPixel(); }
    int getLineIndex() const override { return m_index; }
    bool nextLine() override {
        if (m_index + 1 >= int(m_rows.size()))
            return false;
        ++m_index;
        return true;
    }
    int skipLines(int n) override {
        if (m_index + n >= int(m_rows.size()))
            n = int(m_rows.size()) - m_index - 1;
        m_index += n;
        return n;
    }
    void reset() override {
        m_index = -1;
        ++resets;
    }

    int lineReads = 0;
    int resets = 0;

private:
    gui::CRGBAPixelFormat m_format;
    int m_width;
    std::vector<std::vector<uint8_t>> m_rows;
    int m_index = -1;
};

// Sums what the allocation tracker relays while it is registered.
class CTrackerTotals : public CObject, public virtual IAllocationTrackerListener {
public:
    void allocated(int32_t bytes) override {
        allocatedBytes += bytes;
        ++allocations;
    }
    void freed(int32_t bytes) override {
        freedBytes += bytes;
        ++frees;
    }
    long long allocatedBytes = 0;
    long long freedBytes = 0;
    int allocations = 0;
    int frees = 0;
};

// An owned image of the given layout whose pixel bytes are 0, 1, 2, ... row by row.
inline P<gui::CRGBAImage> makeCountingImage(const gui::CRGBAPixelFormat& format, int width, int height,
                                            int stride = 0) {
    P<gui::CRGBAImage> image = New<gui::CRGBAImage>(nullptr, CSize(width, height), &format, stride, false);
    int rowBytes = width * format.getBytesPerPixel();
    uint8_t value = 0;
    for (int y = 0; y < height; ++y) {
        uint8_t* row = image->getFirstRow() + (ptrdiff_t)image->getStride() * y;
        for (int i = 0; i < rowBytes; ++i)
            row[i] = value++;
    }
    return image;
}

inline uint32_t pixelAt(const uint8_t* line, int x, int bytes) {
    uint32_t value = 0;
    for (int i = 0; i < bytes && i < 4; ++i)
        value |= uint32_t(line[x * bytes + i]) << (8 * i);
    return value;
}

}  // namespace test
}  // namespace kavu
