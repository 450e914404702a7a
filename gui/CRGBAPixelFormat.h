// The packed RGBA layout as a value: images, scans and converters hold one as a member, and the
// drawing and scaling code build the layouts they work in from the named constructors below.
#pragma once

#include <cstdint>

#include "core/object/CObject.h"
#include "gui/IRGBAPixelFormat.h"

namespace kavu {
namespace gui {

class CRGBAPixelFormat : public CObject, public virtual IRGBAPixelFormat {
public:
    // Every field 0.
    CRGBAPixelFormat();
    // Each channel's bit count is followed by its offset.
    CRGBAPixelFormat(int bitsPerPixel, int redBits, int redOffset, int greenBits, int greenOffset, int blueBits,
                     int blueOffset, int alphaBits, int alphaOffset);
    explicit CRGBAPixelFormat(const IRGBAPixelFormat& other);
    // A copy is a new object with its own reference count; assignment moves only the values.
    CRGBAPixelFormat(const CRGBAPixelFormat& other) = default;
    CRGBAPixelFormat& operator=(const CRGBAPixelFormat& other) = default;

    // The 32-bit layout of DIB sections: blue, green, red, alpha in memory.
    static CRGBAPixelFormat dibLayout();
    // The layouts the scaling scan interpolates in: red, green, blue (and alpha) in memory.
    static CRGBAPixelFormat rgbaLayout();
    static CRGBAPixelFormat rgbLayout();

    // Copies the nine values of any RGBA layout; converters hold their destination format this way.
    void assign(const IRGBAPixelFormat* other);
    // True only for an RGBA layout with the same bits per pixel and the same bits and offset in every
    // channel; null and other kinds of format are unequal.
    bool equals(const IPixelFormat* other) const;

    // (bits per pixel + 7) / 8.
    int getBytesPerPixel() const { return (m_bitsPerPixel + 7) / 8; }
    // The channel's bits in place inside a pixel value: ((1 << bits) - 1) << offset, 0 for a missing
    // channel and for one that does not fit in 32 bits.
    uint32_t getChannelMask(int channel) const;

    int getBitsPerPixel() const override { return m_bitsPerPixel; }
    int getRedBits() const override { return m_bits[RED]; }
    int getGreenBits() const override { return m_bits[GREEN]; }
    int getBlueBits() const override { return m_bits[BLUE]; }
    int getAlphaBits() const override { return m_bits[ALPHA]; }
    int getRedOffset() const override { return m_offsets[RED]; }
    int getGreenOffset() const override { return m_offsets[GREEN]; }
    int getBlueOffset() const override { return m_offsets[BLUE]; }
    int getAlphaOffset() const override { return m_offsets[ALPHA]; }
    int getChannelBits(int channel) const override { return m_bits[channel]; }
    int getChannelOffset(int channel) const override { return m_offsets[channel]; }

    // "RGBA pixel format (bpp: 32, r: 8 bits at 16, g:8 bits at 8, b:8 bits at 0, a:8 bits at 24)";
    // converter errors show formats this way.
    String toString() const override;

private:
    int32_t m_bitsPerPixel;
    int32_t m_bits[4];
    int32_t m_offsets[4];
};

// ((1 << bits) - 1) for 0 to 32 bits, without the undefined shift by 32; 0 for anything else.
inline uint32_t lowBitsMask(int bits) {
    if (bits <= 0 || bits > 32)
        return 0;
    return bits == 32 ? 0xFFFFFFFFu : (1u << bits) - 1u;
}

}  // namespace gui
}  // namespace kavu
