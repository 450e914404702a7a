/*
 * Checks an image that keeps its pixels in one block of memory, described by a size, a pixel
 * format and a stride. With a negative stride the top row is the last one in memory, so code that
 * walks the rows starts at getFirstRow and adds the stride, while getBuffer stays at the lowest
 * address. Filling and setting alpha write pixels and also set or clear the opaque flag, which
 * updateOpaque works out anew from the pixels. The image either owns its buffer and reports it to
 * the global allocation tracker, or borrows foreign memory and reports nothing. Reading goes
 * through createScan, which adds a converter when the wanted format differs.
 */
#include "gui/CRGBAImage.h"

#include <gtest/gtest.h>

#include <climits>
#include <new>
#include <vector>

#include "core/globals/CGlobalObjFactory.h"
#include "core/memory/IAllocationTracker.h"
#include "core/object/Cast.h"
#include "gui/CImageConversionError.h"
#include "gui/CImageScanConverterManager.h"
#include "gui/CRGBAImageScan.h"
#include "gui/CRGBAImageScanConverter.h"
#include "tests/gui/TestScans.h"

namespace kavu {
namespace gui {
namespace {

using test::CTrackerTotals;
using test::makeCountingImage;
using test::pixelAt;

// Registers a listener with the global tracker for the test's duration.
class CRGBAImageTracking : public ::testing::Test {
protected:
    void SetUp() override {
        // The tests compare absolute totals, so counting has to start from a fresh object that has
        // seen no other test's buffers.
        totals = New<CTrackerTotals>();
        getGlobal<IAllocationTracker>()->addListener(totals);
    }
    // The tracker is global and outlasts the test, so a listener left behind would go on receiving
    // reports from later tests.
    void TearDown() override { getGlobal<IAllocationTracker>()->removeListener(totals); }

    P<CTrackerTotals> totals;
};

TEST(CRGBAImage, StrideZeroMeansPackedRows) {
    CRGBAPixelFormat rgb = CRGBAPixelFormat::rgbLayout();
    // With no memory given the image allocates its own. Five pixels of 3 bytes give the stride of
    // 15.
    P<CRGBAImage> image = New<CRGBAImage>(nullptr, CSize(5, 7), &rgb, 0, false);
    EXPECT_EQ(image->getStride(), 15);
    EXPECT_EQ(image->getBufferSize(), 15 * 7);
    EXPECT_NE(image->getBuffer(), nullptr);
    EXPECT_EQ(image->getFirstRow(), image->getBuffer());
    EXPECT_EQ(image->getSize(), CSize(5, 7));
    EXPECT_FALSE(image->isOpaque());
    EXPECT_TRUE(image->getRGBAPixelFormat()->getBitsPerPixel() == 24);
}

TEST(CRGBAImage, NegativeStrideStartsAtTheLastRowOfMemory) {
    std::vector<uint8_t> memory(4000);
    CRGBAPixelFormat dib = CRGBAPixelFormat::dibLayout();
    P<CRGBAImage> image = New<CRGBAImage>(memory.data(), CSize(100, 10), &dib, -400, false);
    EXPECT_EQ(image->getBuffer(), memory.data());
    EXPECT_EQ(image->getBufferSize(), 4000);
    // Ten rows of 400 bytes fill the block, and the top row lies behind the nine others, at 9 *
    // 400 = 3600.
    EXPECT_EQ(image->getFirstRow(), memory.data() + 3600);
    image->flip();
    EXPECT_EQ(image->getFirstRow(), memory.data());
    EXPECT_EQ(image->getStride(), 400);
    image->flip();
    EXPECT_EQ(image->getFirstRow(), memory.data() + 3600);
    EXPECT_EQ(image->getStride(), -400);
}

TEST(CRGBAImage, FlipOfAnOddHeightReversesRowsWithoutMovingBytes) {
    CRGBAPixelFormat dib = CRGBAPixelFormat::dibLayout();
    // Packed rows of 12 bytes and rows with 4 bytes of padding, each in both directions. With
    // three rows the middle one must keep its address.
    for (int stride : {12, -12, 16, -16}) {
        P<CRGBAImage> image = makeCountingImage(dib, 3, 3, stride);
        std::vector<uint8_t> before(image->getBuffer(), image->getBuffer() + image->getBufferSize());
        std::vector<const uint8_t*> rows;
        // The addresses are noted in display order before the flip, because flip changes both the
        // first row and the stride they are computed from.
        for (int y = 0; y < 3; ++y)
            rows.push_back(image->getFirstRow() + (ptrdiff_t)image->getStride() * y);
        image->flip();
        EXPECT_EQ(image->getStride(), -stride);
        for (int y = 0; y < 3; ++y)
            EXPECT_EQ(image->getFirstRow() + (ptrdiff_t)image->getStride() * y, rows[2 - y]) << stride;
        // Byte for byte the buffer is as before, padding included, so the new order comes from the
        // first row and the stride alone.
        EXPECT_EQ(std::vector<uint8_t>(image->getBuffer(), image->getBuffer() + image->getBufferSize()), before);
    }
}

TEST(CRGBAImage, MirrorReversesPixelsOfEveryWidthAndSize) {
    for (int bytes = 1; bytes <= 4; ++bytes) {
        // One red channel is enough here, since the depth alone decides how many bytes make up a
        // pixel.
        CRGBAPixelFormat format(bytes * 8, 8, 0, 0, 0, 0, 0, 0, 0);
        // Odd widths have a middle pixel that stays where it is, even widths have none, and width
        // 1 has nothing to swap.
        for (int width = 1; width <= 5; ++width) {
            for (int sign : {1, -1}) {
                // One byte of padding per row, which mirror must leave alone.
                int stride = sign * (width * bytes + 1);
                P<CRGBAImage> image = makeCountingImage(format, width, 3, stride);
                std::vector<std::vector<uint32_t>> before(3);
                std::vector<uint8_t> padding;
                for (int y = 0; y < 3; ++y) {
                    const uint8_t* row = image->getFirstRow() + (ptrdiff_t)image->getStride() * y;
                    for (int x = 0; x < width; ++x)
                        before[y].push_back(pixelAt(row, x, bytes));
                    // This is the byte just behind the last pixel. A swap that took the stride for
                    // the row's length would drag it into the image.
                    padding.push_back(row[width * bytes]);
                }
                image->mirror();
                // Rows are compared with themselves: mirror must not change their order, whichever
                // way the stride runs.
                for (int y = 0; y < 3; ++y) {
                    const uint8_t* row = image->getFirstRow() + (ptrdiff_t)image->getStride() * y;
                    for (int x = 0; x < width; ++x)
                        EXPECT_EQ(pixelAt(row, x, bytes), before[y][width - 1 - x])
                            << "bytes " << bytes << " width " << width << " stride " << stride;
                    EXPECT_EQ(row[width * bytes], padding[y]);
                }
            }
        }
    }
}

TEST(CRGBAImage, MirrorOfWidePixelsSwapsWholePixels) {
    // A pixel takes 6 bytes although its channels cover just the first 3. The other 3 must travel
    // along, so the pixels 0-5, 6-11 and 12-17 change places with their bytes in unchanged order.
    CRGBAPixelFormat wide(48, 8, 0, 8, 8, 8, 16, 0, 0);
    P<CRGBAImage> image = makeCountingImage(wide, 3, 1);
    image->mirror();
    const uint8_t* row = image->getFirstRow();
    std::vector<uint8_t> expected = {12, 13, 14, 15, 16, 17, 6, 7, 8, 9, 10, 11, 0, 1, 2, 3, 4, 5};
    EXPECT_EQ(std::vector<uint8_t>(row, row + 18), expected);
}

TEST(CRGBAImage, ZeroSizedImageKeepsNoBuffer) {
    CRGBAPixelFormat dib = CRGBAPixelFormat::dibLayout();
    std::vector<uint8_t> memory(16);
    for (CSize size : {CSize(0, 0), CSize(0, 5), CSize(5, 0)}) {
        // The memory passed in is not kept: with no pixels to hold, the image reports a null
        // buffer even though the caller supplied one.
        P<CRGBAImage> image = New<CRGBAImage>(memory.data(), size, &dib, 0, false);
        EXPECT_EQ(image->getBuffer(), nullptr);
        EXPECT_EQ(image->getFirstRow(), nullptr);
        EXPECT_EQ(image->getBufferSize(), 0);
        // Nothing to touch, and nothing touched.
        image->fill(0xFFFFFF, 1.0);
        image->mirror();
        image->flip();
        // No pixel has alpha below the maximum, so an image without pixels counts as opaque.
        EXPECT_TRUE(image->updateOpaque());
    }
}

TEST(CRGBAImage, FillCutsColourBytesToTheChannels) {
    CRGBAPixelFormat dib = CRGBAPixelFormat::dibLayout();
    P<CRGBAImage> image = New<CRGBAImage>(nullptr, CSize(3, 2), &dib, 0, false);
    // The flag is set first so that the check after the fill shows fill clearing it.
    image->setOpaque(true);
    // The lowest byte of the colour is red, then come green and blue. This layout stores red at
    // bit 16, so the 255 appears in byte 2 of the pixel, and alpha is 0.5 * 255 = 127.5 cut to
    // 127.
    image->fill(0x000000FF, 0.5);
    for (int i = 0; i < 6; ++i) {
        const uint8_t* pixel = image->getBuffer() + 4 * i;
        EXPECT_EQ(pixel[0], 0);
        EXPECT_EQ(pixel[1], 0);
        EXPECT_EQ(pixel[2], 255);
        EXPECT_EQ(pixel[3], 127);
    }
    EXPECT_FALSE(image->isOpaque());
    // The top byte of the colour is ignored; factor 1 gives full alpha and the opaque flag.
    image->fill(0xAA102030, 1.0);
    EXPECT_EQ(pixelAt(image->getBuffer(), 5, 4), 0xFF302010u);
    EXPECT_TRUE(image->isOpaque());

    CRGBAPixelFormat rgb565(16, 5, 11, 6, 5, 5, 0, 0, 0);
    P<CRGBAImage> small = New<CRGBAImage>(nullptr, CSize(2, 1), &rgb565, 0, false);
    small->fill(0x00FF80FF, 0.25);  // red 255, green 128, blue 255
    // Channels keep their upper bits: 255 >> 3 = 31 for red and blue, 128 >> 2 = 32 for green. The
    // format has no alpha, so the factor leaves no trace in the pixel.
    EXPECT_EQ(pixelAt(small->getBuffer(), 1, 2), (31u << 11) | (32u << 5) | 31u);
    // Factors outside [0, 1] never spill into other channels.
    image->fill(0, 7.0);
    EXPECT_EQ(pixelAt(image->getBuffer(), 0, 4), 0xFF000000u);
    // The factor 7 is cut to full alpha, yet the flag set by the fill with factor 1 is gone. Full
    // alpha bytes after a fill therefore do not imply the flag.
    EXPECT_FALSE(image->isOpaque());
}

TEST(CRGBAImage, SetAlphaKeepsColours) {
    CRGBAPixelFormat dib = CRGBAPixelFormat::dibLayout();
    P<CRGBAImage> image = makeCountingImage(dib, 4, 3, -20);
    image->setAlpha(1.0);
    EXPECT_TRUE(image->isOpaque());
    uint8_t expected = 0;
    for (int y = 0; y < 3; ++y) {
        const uint8_t* row = image->getFirstRow() + (ptrdiff_t)image->getStride() * y;
        // The counter also advances over alpha bytes, so it keeps matching the values the image
        // was filled with. It goes through the rows by stride and so leaves out the 4 padding
        // bytes in each.
        for (int i = 0; i < 16; ++i, ++expected)
            EXPECT_EQ(row[i], i % 4 == 3 ? 255 : expected);
    }
    image->setAlpha(0.5);
    // Alpha is cut, not rounded, as in fill, and the red byte beside it still has its counting
    // value.
    EXPECT_EQ(image->getFirstRow()[3], 127);
    EXPECT_EQ(image->getFirstRow()[2], 2);
    EXPECT_FALSE(image->isOpaque());

    // Without alpha the pixels stay and only the flag is set.
    CRGBAPixelFormat rgb = CRGBAPixelFormat::rgbLayout();
    P<CRGBAImage> noAlpha = makeCountingImage(rgb, 2, 2);
    noAlpha->setAlpha(1.0);
    EXPECT_TRUE(noAlpha->isOpaque());
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(noAlpha->getBuffer()[i], i);
}

TEST(CRGBAImage, UpdateOpaqueLooksForAnyAlphaBelowMaximum) {
    CRGBAPixelFormat dib = CRGBAPixelFormat::dibLayout();
    P<CRGBAImage> image = New<CRGBAImage>(nullptr, CSize(4, 4), &dib, 0, false);
    image->fill(0x123456, 1.0);
    EXPECT_TRUE(image->updateOpaque());
    // The alpha byte of the last of 16 pixels is lowered by one, so neither a search that ends
    // early nor one with a tolerance would notice.
    image->getBuffer()[4 * 15 + 3] = 254;
    EXPECT_FALSE(image->updateOpaque());
    EXPECT_FALSE(image->isOpaque());

    // No alpha: opaque whatever the bytes hold.
    CRGBAPixelFormat rgb = CRGBAPixelFormat::rgbLayout();
    P<CRGBAImage> noAlpha = makeCountingImage(rgb, 3, 3);
    EXPECT_TRUE(noAlpha->updateOpaque());

    // A 16-bit layout with one alpha bit.
    CRGBAPixelFormat argb1555(16, 5, 10, 5, 5, 5, 0, 1, 15);
    P<CRGBAImage> small = New<CRGBAImage>(nullptr, CSize(2, 2), &argb1555, 0, false);
    small->fill(0, 1.0);
    EXPECT_TRUE(small->updateOpaque());
    // Byte 7 is the high byte of the last pixel. 0x7F clears bit 15, the alpha bit, and sets the
    // colour bits beside it, so testing the whole byte for zero would miss the change.
    small->getBuffer()[7] = 0x7F;
    EXPECT_FALSE(small->updateOpaque());
}

TEST(CRGBAImage, LinkedObjectAndBufferOwnerAreHeld) {
    CRGBAPixelFormat dib = CRGBAPixelFormat::dibLayout();
    P<CRGBAImage> image = New<CRGBAImage>(nullptr, CSize(1, 1), &dib, 0, false);
    P<CRGBAPixelFormat> owner = New<CRGBAPixelFormat>();
    P<CRGBAPixelFormat> linked = New<CRGBAPixelFormat>();
    image->setBufferOwner(owner);
    image->setLinkedObject(linked);
    // One reference is the local pointer's and the other the image's, so the owner lives at least
    // as long as the image that uses its buffer.
    EXPECT_EQ(owner->getRefCount(), 2);
    EXPECT_EQ(image->getBufferOwner().get(), static_cast<IBase*>(owner.get()));
    EXPECT_EQ(image->getLinkedObject().get(), static_cast<IBase*>(linked.get()));
    // Passing null releases the object held so far and leaves the image without one.
    image->setLinkedObject(nullptr);
    EXPECT_EQ(linked->getRefCount(), 1);
    EXPECT_TRUE(image->getLinkedObject().isNull());
    // Dropping the last reference destroys the image, which in turn lets go of the buffer owner.
    image = nullptr;
    EXPECT_EQ(owner->getRefCount(), 1);
}

TEST(CRGBAImage, BadGeometryIsRefused) {
    CRGBAPixelFormat dib = CRGBAPixelFormat::dibLayout();
    EXPECT_THROW(New<CRGBAImage>(nullptr, CSize(-1, 4), &dib, 0, false), CInvalidArgError);
    EXPECT_THROW(New<CRGBAImage>(nullptr, CSize(4, -1), &dib, 0, false), CInvalidArgError);
    EXPECT_THROW(New<CRGBAImage>(nullptr, CSize(4, 4), nullptr, 0, false), CInvalidArgError);
    // Rows of 16 bytes cannot be 12 bytes apart.
    EXPECT_THROW(New<CRGBAImage>(nullptr, CSize(4, 4), &dib, 12, false), CInvalidArgError);
    EXPECT_THROW(New<CRGBAImage>(nullptr, CSize(4, 4), &dib, -12, false), CInvalidArgError);
    // A row of 160000 bytes is fine by itself, but 40000 of them are 6.4 billion bytes, more than
    // a 32-bit int can count.
    EXPECT_THROW(New<CRGBAImage>(nullptr, CSize(40000, 40000), &dib, 0, false), CInvalidArgError);
}

TEST_F(CRGBAImageTracking, OwnedBuffersAreReportedBothWays) {
    CRGBAPixelFormat dib = CRGBAPixelFormat::dibLayout();
    {
        // Three rows of 40 bytes make 120. The inner block ends the image's life, so the release
        // can be checked after it.
        P<CRGBAImage> image = New<CRGBAImage>(nullptr, CSize(10, 3), &dib, 0, false);
        EXPECT_EQ(totals->allocatedBytes, 120);
        EXPECT_EQ(totals->frees, 0);
    }
    EXPECT_EQ(totals->freedBytes, 120);

    // Foreign memory is not the image's to report.
    std::vector<uint8_t> memory(120);
    // The result is not stored, so the image is gone at the end of the statement and both its
    // creation and its destruction lie before the checks.
    New<CRGBAImage>(memory.data(), CSize(10, 3), &dib, 0, false);
    EXPECT_EQ(totals->allocations, 1);
    EXPECT_EQ(totals->frees, 1);

    // An adopted buffer is freed by the image, and counted on both sides.
    New<CRGBAImage>(new uint8_t[200], CSize(10, 5), &dib, -40, true);
    EXPECT_EQ(totals->allocatedBytes, 320);
    EXPECT_EQ(totals->freedBytes, 320);

    // Zero-sized images report nothing.
    New<CRGBAImage>(nullptr, CSize(0, 3), &dib, 0, false);
    EXPECT_EQ(totals->allocations, 2);
}

TEST_F(CRGBAImageTracking, FailedAllocationIsNotReported) {
    // Nearly 2 GB in one piece cannot be had in a 32-bit process.
    CRGBAPixelFormat gray(8, 8, 0, 8, 0, 8, 0, 0, 0);
    // The size is 1073741823 * 2 = 2147483646, just within an int. It passes the geometry check,
    // and the failure comes from the allocation itself, hence the different exception type.
    EXPECT_THROW(New<CRGBAImage>(nullptr, CSize(INT_MAX / 2, 2), &gray, 0, false), std::bad_alloc);
    EXPECT_EQ(totals->allocations, 0);
    EXPECT_EQ(totals->frees, 0);
}

TEST(CRGBAImage, CreateScanConvertsOnlyWhenFormatsDiffer) {
    CRGBAPixelFormat dib = CRGBAPixelFormat::dibLayout();
    P<CRGBAImage> image = makeCountingImage(dib, 4, 4);
    P<IImageScan> plain = image->createScan(&dib, nullptr, false, nullptr);
    ASSERT_TRUE(plain);
    // The cast tells which class stands behind the interface: equal formats must give the direct
    // scan without a converter in between.
    EXPECT_NE(cast<CRGBAImageScan>(plain.get()), nullptr);

    CRGBAPixelFormat rgba = CRGBAPixelFormat::rgbaLayout();
    P<IImageScan> converted = image->createScan(&rgba, nullptr, false, nullptr);
    ASSERT_TRUE(converted);
    EXPECT_NE(cast<CRGBAImageScanConverter>(converted.get()), nullptr);
    ASSERT_TRUE(converted->nextLine());
    const uint8_t* line = converted->getLine(0);
    // The source pixel holds blue 0, green 1, red 2. The target layout has red first, so 2 and 0
    // change places.
    EXPECT_EQ(line[0], 2);
    EXPECT_EQ(line[2], 0);

    // A manager of one's own, here without factories, replaces the global one.
    P<IImageScanConverterManager> empty = New<CImageScanConverterManager>();
    // With no factory to build a converter, createScan answers with null, and the other method
    // turns the same case into an exception.
    EXPECT_TRUE(image->createScan(&rgba, nullptr, false, empty).isNull());
    EXPECT_THROW(image->createScanOrThrow(&rgba, nullptr, false, empty), CImageConversionError);
    // Equal formats need no converter, so an empty manager is no obstacle.
    EXPECT_TRUE(image->createScanOrThrow(&dib, nullptr, false, empty));
}

}  // namespace
}  // namespace gui
}  // namespace kavu
