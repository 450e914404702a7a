// The row-blending routines of translucent drawing: they read 4-byte source pixels (alpha in the top
// byte) row by row from a scan and copy or blend them into a destination buffer of 4-byte pixels, in
// fixed point with the opacity factor table. The drawing contexts call them when they draw images.
//
// Common arguments: dst is the first destination pixel of the first row, dstStride its signed row
// distance in bytes, scan stands before the first row to use, srcX is the first source pixel of each
// scan line, width and height are in pixels and opacity lies in [0, 1] (values outside are clamped).
// Each routine reads height lines; it returns false as soon as the scan has no further line, leaving
// the rows written so far. The source side is clipped to the scan's lines; the caller keeps the
// rectangle inside the destination buffer.
#pragma once

#include <cstdint>

#include "gui/IImageScan.h"

namespace kavu {
namespace gui {

bool copyScanToBuffer(uint8_t* dst, int dstStride, IImageScan* scan, int srcX, int width, int height);

// Onto a destination whose pixels have their own alpha, by straight-alpha "over": the out alpha is
// sa' + da x (1 - sa') with sa' the source alpha scaled by the opacity, the colour is divided by it, and
// a source pixel of sa' 0 leaves its destination pixel as it was.
bool blendScanOverAlpha(uint8_t* dst, int dstStride, IImageScan* scan, int srcX, int width, int height, double opacity);

// Onto a destination that is opaque everywhere; the result is opaque.
bool blendScanOverOpaque(uint8_t* dst, int dstStride, IImageScan* scan, int srcX, int width, int height,
                         double opacity);

// Copies when the source is opaque and opacity is exactly 1.0, else blends over an opaque or a
// translucent destination as destOpaque says; returns the chosen routine's result.
bool blendScanToBuffer(uint8_t* dst, int dstStride, IImageScan* scan, int srcX, int width, int height, double opacity,
                       bool destOpaque, bool srcOpaque);

}  // namespace gui
}  // namespace kavu
