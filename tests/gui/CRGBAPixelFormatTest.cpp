/*
 * Checks the value object that says where the channels lie inside a pixel: the bits per pixel,
 * then a bit count and an offset for red, green, blue and alpha. Offsets count from the lowest
 * bit, as the masks show. Two formats are equal when these nine numbers agree, and the reference
 * count takes no part in comparing or copying. The numbers are stored as given, even when no real
 * pixel could have them.
 */
#include "gui/CRGBAPixelFormat.h"

#include <gtest/gtest.h>

#include <climits>

#include "core/object/New.h"
#include "core/text/String.h"
#include "tests/support/StringText.h"

namespace kavu {
namespace gui {
namespace {

using kavu::test::narrow;

// The text has a space after "r:" and none after the other channels. The whole string is compared,
// so evening out the spacing fails here.
TEST(CRGBAPixelFormat, DescriptionKeepsItsSpacing) {
    EXPECT_EQ(narrow(CRGBAPixelFormat::dibLayout().toString()),
              "RGBA pixel format (bpp: 32, r: 8 bits at 16, g:8 bits at 8, b:8 bits at 0, a:8 bits at 24)");
    EXPECT_EQ(narrow(CRGBAPixelFormat(16, 5, 11, 6, 5, 5, 0, 0, 0).toString()),
              "RGBA pixel format (bpp: 16, r: 5 bits at 11, g:6 bits at 5, b:5 bits at 0, a:0 bits at 0)");
}

TEST(CRGBAPixelFormat, DescriptionOfExtremeValuesIsWhole) {
    // INT_MIN is the longest int in decimal, 11 characters. Nine of them give the longest text
    // possible, which a buffer sized for usual values would cut short.
    EXPECT_EQ(narrow(CRGBAPixelFormat(INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN)
                         .toString()),
              "RGBA pixel format (bpp: -2147483648, r: -2147483648 bits at -2147483648, g:-2147483648 bits at "
              "-2147483648, b:-2147483648 bits at -2147483648, a:-2147483648 bits at -2147483648)");
}

TEST(CRGBAPixelFormat, ConstructorTakesEachChannelsBitsThenOffset) {
    // The eight channel numbers are all different, so two swapped arguments or getters show up. By
    // index, channel 2 is blue with 1 + 2 * 2 = 5 bits at 2 + 2 * 2 = 6.
    CRGBAPixelFormat format(24, 1, 2, 3, 4, 5, 6, 7, 8);
    EXPECT_EQ(format.getBitsPerPixel(), 24);
    EXPECT_EQ(format.getRedBits(), 1);
    EXPECT_EQ(format.getRedOffset(), 2);
    EXPECT_EQ(format.getGreenBits(), 3);
    EXPECT_EQ(format.getGreenOffset(), 4);
    EXPECT_EQ(format.getBlueBits(), 5);
    EXPECT_EQ(format.getBlueOffset(), 6);
    EXPECT_EQ(format.getAlphaBits(), 7);
    EXPECT_EQ(format.getAlphaOffset(), 8);
    for (int channel = 0; channel < 4; ++channel) {
        EXPECT_EQ(format.getChannelBits(channel), 1 + 2 * channel);
        EXPECT_EQ(format.getChannelOffset(channel), 2 + 2 * channel);
    }
    EXPECT_EQ(format.getBytesPerPixel(), 3);
    EXPECT_EQ(CRGBAPixelFormat().getBitsPerPixel(), 0);
}

TEST(CRGBAPixelFormat, Equality) {
    CRGBAPixelFormat dib = CRGBAPixelFormat::dibLayout();
    // The cast selects construction from the interface, which has to read the values through its
    // getters, in place of the plain copy constructor.
    P<CRGBAPixelFormat> copy = New<CRGBAPixelFormat>(static_cast<const IRGBAPixelFormat&>(dib));
    EXPECT_TRUE(dib.equals(copy));
    EXPECT_TRUE(copy->equals(&dib));
    // The same channels at other offsets.
    CRGBAPixelFormat rgba = CRGBAPixelFormat::rgbaLayout();
    EXPECT_FALSE(dib.equals(&rgba));
    EXPECT_FALSE(dib.equals(nullptr));

    CRGBAPixelFormat rgb = CRGBAPixelFormat::rgbLayout();
    EXPECT_TRUE(rgb.equals(P<CRGBAPixelFormat>(New<CRGBAPixelFormat>(24, 8, 0, 8, 8, 8, 16, 0, 0))));
    // Without alpha, only a format whose alpha is 0 bits at 0 is equal.
    CRGBAPixelFormat alphaOffsetOnly(24, 8, 0, 8, 8, 8, 16, 0, 24);
    // An alpha of 0 bits describes nothing, but its offset still counts in the comparison.
    EXPECT_FALSE(rgb.equals(&alphaOffsetOnly));
    CRGBAPixelFormat otherDepth(32, 8, 0, 8, 8, 8, 16, 0, 0);
    EXPECT_FALSE(rgb.equals(&otherDepth));
}

TEST(CRGBAPixelFormat, AssignCopiesAllNineValues) {
    CRGBAPixelFormat format;
    CRGBAPixelFormat source(16, 5, 11, 6, 5, 5, 0, 0, 0);
    format.assign(&source);
    EXPECT_TRUE(format.equals(&source));
    // The count belongs to the object and not to its value, so assigning must leave it alone.
    EXPECT_EQ(format.getRefCount(), 1);
}

TEST(CRGBAPixelFormat, ChannelMaskCoversTheChannelBits) {
    CRGBAPixelFormat format(32, 5, 11, 6, 5, 5, 0, 8, 24);
    // Five bits at 11 give 0x1F << 11 = 0xF800, and six bits at 5 give 0x3F << 5 = 0x7E0.
    EXPECT_EQ(format.getChannelMask(IRGBAPixelFormat::RED), 0xF800u);
    EXPECT_EQ(format.getChannelMask(IRGBAPixelFormat::GREEN), 0x07E0u);
    EXPECT_EQ(format.getChannelMask(IRGBAPixelFormat::ALPHA), 0xFF000000u);
    // Shifting a 32-bit value by 32 is undefined in C++, so a channel as wide as the whole pixel
    // cannot use the usual (1 << bits) - 1.
    EXPECT_EQ(CRGBAPixelFormat(32, 32, 0, 0, 0, 0, 0, 0, 0).getChannelMask(0), 0xFFFFFFFFu);
    EXPECT_EQ(CRGBAPixelFormat::rgbLayout().getChannelMask(IRGBAPixelFormat::ALPHA), 0u);
}

}  // namespace
}  // namespace gui
}  // namespace kavu
