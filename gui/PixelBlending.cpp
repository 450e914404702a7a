#include "gui/PixelBlending.h"

#include <cstring>

#include "gui/COpacityFactorTable.h"
#include "gui/PixelAccess.h"

namespace kavu {
namespace gui {

namespace {

// The rows of one routine: steps the scan, clips the span to its line and hands each row's
// destination and source pixels to rowOp. Pixels left of the line's start (srcX < 0) or past its
// end are not touched.
template <class RowOp>
bool forEachScanRow(uint8_t* dst, int dstStride, IImageScan* scan, int srcX, int width, int height, RowOp rowOp) {
    if (!scan)
        return height <= 0;
    if (width < 0)
        width = 0;
    int skip = 0;
    if (srcX < 0) {
        skip = srcX < -width ? width : -srcX;
        srcX = 0;
    }
    for (int y = 0; y < height; ++y, dst += dstStride) {
        if (!scan->nextLine())
            return false;
        const uint8_t* line = scan->getLine(0);
        int available = scan->getLineSize(0) / 4 - srcX;
        int count = width - skip < available ? width - skip : available;
        if (line && count > 0)
            rowOp(dst + skip * 4, line + srcX * 4, count);
    }
    return true;
}

// The scaled source alpha for every alpha, trunc(sa x opacity), worked out once per call.
struct ScaledAlpha {
    explicit ScaledAlpha(double opacity) {
        for (int sa = 0; sa < 256; ++sa)
            values[sa] = uint32_t(sa * opacity);
    }
    uint32_t values[256];
};

template <bool Scaled>
void blendRowOverOpaque(uint8_t* dst, const uint8_t* src, int count, const uint32_t* factors, const uint32_t* scaled) {
    for (int i = 0; i < count; ++i, dst += 4, src += 4) {
        uint32_t s = readPixel<4>(src);
        uint32_t sa = s >> 24;
        if (Scaled)
            sa = scaled[sa];
        uint32_t out;
        if (sa == 255) {
            // (c x F[255] + d x F[0]) >> 16 == c for all bytes.
            out = s | 0xFF000000u;
        } else {
            uint32_t d = readPixel<4>(dst);
            if (sa == 0) {
                // (s x F[0] + d x F[255]) >> 16 == d for all bytes.
                out = d | 0xFF000000u;
            } else {
                uint32_t fs = factors[sa];
                uint32_t fd = factors[255 - sa];
                out = 0xFF000000u;
                for (int shift = 0; shift < 24; shift += 8)
                    out |= ((((s >> shift) & 0xFF) * fs + ((d >> shift) & 0xFF) * fd) >> 16) << shift;
            }
        }
        writePixel<4>(dst, out);
    }
}

// Straight-alpha "over": the source's alpha scaled by the opacity (sa') covers the destination's, the
// out alpha is sa' + da x (1 - sa'), and the colour is the two colours weighted by their shares of
// it. A source that covers nothing changes nothing; an opaque destination pixel blends as over an
// opaque destination, an opaque source copies.
template <bool Scaled>
void blendRowOverAlpha(uint8_t* dst, const uint8_t* src, int count, const uint32_t* factors, const uint32_t* scaled) {
    for (int i = 0; i < count; ++i, dst += 4, src += 4) {
        uint32_t s = readPixel<4>(src);
        uint32_t sa = s >> 24;
        if (Scaled)
            sa = scaled[sa];
        if (sa == 0)
            continue;
        if (sa == 255) {
            writePixel<4>(dst, s | 0xFF000000u);
            continue;
        }
        uint32_t d = readPixel<4>(dst);
        uint32_t da = d >> 24;
        uint32_t out;
        if (da == 255) {
            uint32_t fs = factors[sa];
            uint32_t fd = factors[255 - sa];
            out = 0xFF000000u;
            for (int shift = 0; shift < 24; shift += 8)
                out |= ((((s >> shift) & 0xFF) * fs + ((d >> shift) & 0xFF) * fd) >> 16) << shift;
        } else {
            // Weights in 255ths of 255ths: the source's sa' x 255, the destination's da x (255 - sa');
            // their sum is the out alpha x 255, at least 255.
            uint32_t ws = sa * 255;
            uint32_t wd = da * (255 - sa);
            uint32_t total = ws + wd;
            out = ((total + 127) / 255) << 24;
            for (int shift = 0; shift < 24; shift += 8)
                out |= ((((s >> shift) & 0xFF) * ws + ((d >> shift) & 0xFF) * wd + total / 2) / total) << shift;
        }
        writePixel<4>(dst, out);
    }
}

}  // namespace

bool copyScanToBuffer(uint8_t* dst, int dstStride, IImageScan* scan, int srcX, int width, int height) {
    // A scan over the destination's own pixels may overlap the row it writes.
    return forEachScanRow(dst, dstStride, scan, srcX, width, height, [](uint8_t* to, const uint8_t* from, int count) {
        std::memmove(to, from, size_t(count) * 4);
    });
}

bool blendScanOverOpaque(uint8_t* dst, int dstStride, IImageScan* scan, int srcX, int width, int height,
                         double opacity) {
    const uint32_t* factors = COpacityFactorTable::globalFactors();
    if (opacity == 1.0) {
        return forEachScanRow(dst, dstStride, scan, srcX, width, height,
                              [factors](uint8_t* to, const uint8_t* from, int count) {
                                  blendRowOverOpaque<false>(to, from, count, factors, nullptr);
                              });
    }
    ScaledAlpha scaled(clampUnit(opacity));
    return forEachScanRow(dst, dstStride, scan, srcX, width, height,
                          [factors, &scaled](uint8_t* to, const uint8_t* from, int count) {
                              blendRowOverOpaque<true>(to, from, count, factors, scaled.values);
                          });
}

bool blendScanOverAlpha(uint8_t* dst, int dstStride, IImageScan* scan, int srcX, int width, int height,
                        double opacity) {
    const uint32_t* factors = COpacityFactorTable::globalFactors();
    if (opacity == 1.0) {
        return forEachScanRow(dst, dstStride, scan, srcX, width, height,
                              [factors](uint8_t* to, const uint8_t* from, int count) {
                                  blendRowOverAlpha<false>(to, from, count, factors, nullptr);
                              });
    }
    ScaledAlpha scaled(clampUnit(opacity));
    return forEachScanRow(dst, dstStride, scan, srcX, width, height,
                          [factors, &scaled](uint8_t* to, const uint8_t* from, int count) {
                              blendRowOverAlpha<true>(to, from, count, factors, scaled.values);
                          });
}

bool blendScanToBuffer(uint8_t* dst, int dstStride, IImageScan* scan, int srcX, int width, int height, double opacity,
                       bool destOpaque, bool srcOpaque) {
    if (srcOpaque && opacity == 1.0)
        return copyScanToBuffer(dst, dstStride, scan, srcX, width, height);
    if (destOpaque)
        return blendScanOverOpaque(dst, dstStride, scan, srcX, width, height, opacity);
    return blendScanOverAlpha(dst, dstStride, scan, srcX, width, height, opacity);
}

}  // namespace gui
}  // namespace kavu
