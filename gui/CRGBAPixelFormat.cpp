/*
 * Keeps a packed pixel layout as a pixel size plus a bit count and an offset for each channel, the
 * channels being array entries in the order red, green, blue, alpha. Copying and comparing read
 * the other layout through the IRGBAPixelFormat interface, so they work with any implementation of
 * it. Masks and the text form are derived from the stored numbers on each call.
 */
#include "gui/CRGBAPixelFormat.h"

#include <cstdio>

#include "core/object/Cast.h"
#include "core/text/String.h"

namespace kavu {
namespace gui {

CRGBAPixelFormat::CRGBAPixelFormat() : m_bitsPerPixel(0), m_bits{0, 0, 0, 0}, m_offsets{0, 0, 0, 0} {}

// The arguments come in pairs of bits and offset, but are stored as two arrays whose order must
// match the channel indices.
CRGBAPixelFormat::CRGBAPixelFormat(int bitsPerPixel, int redBits, int redOffset, int greenBits, int greenOffset,
                                   int blueBits, int blueOffset, int alphaBits, int alphaOffset)
    : m_bitsPerPixel(bitsPerPixel),
      m_bits{redBits, greenBits, blueBits, alphaBits},
      m_offsets{redOffset, greenOffset, blueOffset, alphaOffset} {}

CRGBAPixelFormat::CRGBAPixelFormat(const IRGBAPixelFormat& other) : CRGBAPixelFormat() {
    assign(&other);
}

CRGBAPixelFormat CRGBAPixelFormat::dibLayout() {
    return CRGBAPixelFormat(32, 8, 16, 8, 8, 8, 0, 8, 24);
}

CRGBAPixelFormat CRGBAPixelFormat::rgbaLayout() {
    return CRGBAPixelFormat(32, 8, 0, 8, 8, 8, 16, 8, 24);
}

CRGBAPixelFormat CRGBAPixelFormat::rgbLayout() {
    return CRGBAPixelFormat(24, 8, 0, 8, 8, 8, 16, 0, 0);
}

// Nothing is validated here, and other must not be null.
void CRGBAPixelFormat::assign(const IRGBAPixelFormat* other) {
    m_bitsPerPixel = other->getBitsPerPixel();
    for (int channel = 0; channel < 4; ++channel) {
        m_bits[channel] = other->getChannelBits(channel);
        m_offsets[channel] = other->getChannelOffset(channel);
    }
}

bool CRGBAPixelFormat::equals(const IPixelFormat* other) const {
    const IRGBAPixelFormat* rgba = cast<IRGBAPixelFormat>(other);
    if (!rgba || rgba->getBitsPerPixel() != m_bitsPerPixel)
        return false;
    for (int channel = 0; channel < 4; ++channel) {
        // Offsets count even for a channel of 0 bits: a missing alpha at offset 0 differs from a
        // missing alpha at offset 24.
        if (rgba->getChannelBits(channel) != m_bits[channel] || rgba->getChannelOffset(channel) != m_offsets[channel])
            return false;
    }
    return true;
}

uint32_t CRGBAPixelFormat::getChannelMask(int channel) const {
    int offset = m_offsets[channel];
    // Shifting a 32-bit value by a negative amount or by 32 and more is undefined, so such offsets
    // give an empty mask. In range, 5 bits at offset 11 give 0x1F << 11 = 0xF800.
    if (offset < 0 || offset >= 32)
        return 0;
    return lowBitsMask(m_bits[channel]) << offset;
}

String CRGBAPixelFormat::toString() const {
    // Room for the text with nine numbers of up to 11 characters each ("-2147483648").
    char text[96 + 9 * 11];
    std::snprintf(text, sizeof text,
                  "RGBA pixel format (bpp: %d, r: %d bits at %d, g:%d bits at %d, b:%d bits at %d, a:%d bits at %d)",
                  m_bitsPerPixel, m_bits[RED], m_offsets[RED], m_bits[GREEN], m_offsets[GREEN], m_bits[BLUE],
                  m_offsets[BLUE], m_bits[ALPHA], m_offsets[ALPHA]);
    return String::copyOf(text);
}

}  // namespace gui
}  // namespace kavu
