/*
 * Checks a scan that wraps another scan and delivers its picture at a different size, line by
 * line. The corner pixels of source and target coincide, and a target pixel between source pixels
 * is blended from its neighbours in the row and from the rows above and below. With equal sizes
 * the source's own lines are passed on, and a source whose layout cannot be blended directly is
 * first converted to 8-bit channels on byte boundaries. Small cases are compared byte for byte,
 * larger ones with a calculation in doubles.
 */
#include "gui/CScalingImageScan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "gui/CImageConversionError.h"
#include "gui/CRGBAImageScan.h"
#include "tests/gui/TestScans.h"

namespace kavu {
namespace gui {
namespace {

using test::CRowScan;
using test::makeCountingImage;

// An RGB24 source of the given rows, each a list of pixel bytes.
P<CRowScan> rgbRows(int width, std::vector<std::vector<uint8_t>> rows) {
    // The rows come in by value and are moved on, so a caller that passes a variable keeps its own
    // copy. A row needs width * 3 bytes.
    return New<CRowScan>(CRGBAPixelFormat::rgbLayout(), width, std::move(rows));
}

std::vector<uint8_t> lineBytes(IImageScan* scan) {
    // The bytes are copied out so that they can be kept while the scan moves on. The scan must
    // stand on a line, because before the first one getLine gives null.
    const uint8_t* line = scan->getLine(0);
    return std::vector<uint8_t>(line, line + scan->getLineSize(0));
}

TEST(CScalingImageScan, EqualSizesPassTheSourceThrough) {
    CRGBAPixelFormat dib = CRGBAPixelFormat::dibLayout();
    P<CRGBAImage> image = makeCountingImage(dib, 6, 6);
    CRect rect(2, 3, 4, 2);
    P<IImageScan> source = image->createScan(&dib, &rect, false, nullptr);
    P<CScalingImageScan> scan = New<CScalingImageScan>(source, CSize(4, 2));
    // The source rectangle starts at (2, 3) in the image, but the scaled picture has coordinates
    // of its own that start at 0.
    EXPECT_EQ(scan->getRect(), CRect(0, 0, 4, 2));
    EXPECT_EQ(scan->getPixelFormat().get(), source->getPixelFormat().get());
    EXPECT_EQ(scan->getLineIndex(), -1);
    ASSERT_TRUE(scan->nextLine());
    // Both scans move together, so a source wrapped like this must not be advanced from outside.
    EXPECT_EQ(source->getLineIndex(), 0);
    EXPECT_EQ(scan->getLine(0), source->getLine(0));
    EXPECT_EQ(scan->getLineSize(0), 16);
    // One of two lines is used up, so one step remains. In this mode the skip ends at the last
    // line.
    EXPECT_EQ(scan->skipLines(5), 1);
    EXPECT_FALSE(scan->nextLine());
    scan->reset();
    EXPECT_EQ(source->getLineIndex(), -1);
}

TEST(CScalingImageScan, AColumnWindowDeliversThoseColumnsOfTheWholeLines) {
    CRGBAPixelFormat dib = CRGBAPixelFormat::dibLayout();
    P<CRGBAImage> image = makeCountingImage(dib, 7, 3);
    struct Case {
        CSize target;
        int first;
        int count;
    };
    // The windows cover all columns, some in the middle, just the last one, a reduced picture, and
    // equal sizes, where the source's lines are passed on and the window is merely an offset into
    // them.
    const Case cases[] = {{CSize(20, 5), 0, 20}, {CSize(20, 5), 5, 6}, {CSize(20, 5), 19, 1},
                          {CSize(4, 2), 1, 2},   {CSize(7, 3), 2, 3},  {CSize(7, 3), 0, 7}};
    for (const Case& c : cases) {
        P<IImageScan> whole = New<CScalingImageScan>(image->createScan(&dib, nullptr, false, nullptr), c.target);
        P<IImageScan> window =
            New<CScalingImageScan>(image->createScan(&dib, nullptr, false, nullptr), c.target, c.first, c.count);
        // The rectangle still describes the whole target. The line size alone shows how many
        // columns are delivered.
        EXPECT_EQ(window->getRect(), CRect(0, 0, c.target.width, c.target.height));
        for (int row = 0; row < c.target.height; ++row) {
            ASSERT_TRUE(whole->nextLine());
            ASSERT_TRUE(window->nextLine());
            std::vector<uint8_t> all = lineBytes(whole);
            // Pixels are 4 bytes, so columns 5 to 10 are the bytes from 20 up to, but not
            // including, 44. The window must match them exactly, with no rounding differences of
            // its own.
            std::vector<uint8_t> part(all.begin() + c.first * 4, all.begin() + (c.first + c.count) * 4);
            EXPECT_EQ(lineBytes(window), part) << c.target.width << " from " << c.first << ", row " << row;
        }
    }
}

TEST(CScalingImageScan, EnlargingARowStepsTheWeightsEvenly) {
    // Right-pixel weights 0, 512, 1024, 1536 over 0 -> 200, then the last source pixel itself.
    P<CRowScan> source = rgbRows(2, {{0, 0, 0, 200, 100, 40}});
    P<CScalingImageScan> scan = New<CScalingImageScan>(source, CSize(5, 1));
    EXPECT_EQ(scan->getRect(), CRect(0, 0, 5, 1));
    EXPECT_EQ(scan->getLineSize(0), 15);
    ASSERT_TRUE(scan->nextLine());
    // The full weight is 2048, so the second pixel's red is 200 * 512 / 2048 = 50 and its blue 40
    // * 512 / 2048 = 10.
    EXPECT_EQ(lineBytes(scan), (std::vector<uint8_t>{0, 0, 0, 50, 25, 10, 100, 50, 20, 150, 75, 30, 200, 100, 40}));
    EXPECT_FALSE(scan->nextLine());
}

TEST(CScalingImageScan, EnlargingRowsTakesTruncatedMeans) {
    P<CRowScan> source = rgbRows(1, {{10, 20, 255}, {21, 40, 0}});
    P<CScalingImageScan> scan = New<CScalingImageScan>(source, CSize(2, 3));
    std::vector<std::vector<uint8_t>> lines;
    while (scan->nextLine())
        lines.push_back(lineBytes(scan));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], (std::vector<uint8_t>{10, 20, 255, 10, 20, 255}));
    // The middle row lies halfway: (10 + 21) / 2 = 15.5 becomes 15 and 255 / 2 = 127.5 becomes
    // 127. A source one pixel wide has no right neighbour, so its pixel is repeated.
    EXPECT_EQ(lines[1], (std::vector<uint8_t>{15, 30, 127, 15, 30, 127}));
    EXPECT_EQ(lines[2], (std::vector<uint8_t>{21, 40, 0, 21, 40, 0}));
}

TEST(CScalingImageScan, LastTargetRowReadsNoRowBelowTheLastSourceRow) {
    P<CRowScan> source = rgbRows(2, {{1, 1, 1, 2, 2, 2}, {3, 3, 3, 4, 4, 4}, {5, 5, 5, 6, 6, 6}});
    P<CScalingImageScan> scan = New<CScalingImageScan>(source, CSize(3, 5));
    // Target row 3 lies between source rows 1 and 2.
    EXPECT_EQ(scan->skipLines(4), 4);
    // The bytes do not matter here. The call makes the scan fetch the two source rows it needs,
    // which the next check and the read count rely on.
    scan->getLine(0);
    EXPECT_EQ(source->getLineIndex(), 2);
    int reads = source->lineReads;
    ASSERT_TRUE(scan->nextLine());
    // Target row 4 falls exactly on source row 2. Its middle pixel is (5 + 6) / 2 = 5.5, cut to 5.
    EXPECT_EQ(lineBytes(scan), (std::vector<uint8_t>{5, 5, 5, 5, 5, 5, 6, 6, 6}));
    // Row 2 is copied once and serves as the lower row too.
    EXPECT_EQ(source->lineReads, reads + 1);
    EXPECT_EQ(source->getLineIndex(), 2);
}

TEST(CScalingImageScan, OnePixelWideSourceAndTarget) {
    P<CRowScan> narrow = rgbRows(1, {{0, 100, 200}, {100, 200, 0}});
    P<CScalingImageScan> wide = New<CScalingImageScan>(narrow, CSize(4, 3));
    ASSERT_TRUE(wide->skipLines(2) == 2);
    // Two steps lead to row 1, halfway between the two source rows: (0 + 100) / 2 = 50, (100 +
    // 200) / 2 = 150, (200 + 0) / 2 = 100.
    EXPECT_EQ(lineBytes(wide), (std::vector<uint8_t>{50, 150, 100, 50, 150, 100, 50, 150, 100, 50, 150, 100}));

    P<CRowScan> rows = rgbRows(3, {{10, 10, 10, 90, 90, 90, 99, 99, 99}, {30, 30, 30, 0, 0, 0, 0, 0, 0}});
    P<CScalingImageScan> column = New<CScalingImageScan>(rows, CSize(1, 3));
    ASSERT_TRUE(column->skipLines(2) == 2);
    // A single target column takes the first source column and not an average across the row: (10
    // + 30) / 2 = 20.
    EXPECT_EQ(lineBytes(column), (std::vector<uint8_t>{20, 20, 20}));
}

TEST(CScalingImageScan, SkippingRunsOnePastTheLastLine) {
    P<CRowScan> source = rgbRows(2, {{1, 1, 1, 2, 2, 2}, {3, 3, 3, 4, 4, 4}});
    P<CScalingImageScan> scan = New<CScalingImageScan>(source, CSize(3, 10));
    // Ten lines and one step beyond them: from -1 to index 10. The result can thus be one more
    // than the number of lines, and callers must not use it as a line count.
    EXPECT_EQ(scan->skipLines(100), 11);
    EXPECT_EQ(scan->getLineIndex(), 10);
    EXPECT_FALSE(scan->nextLine());
    // Derived from the source's last lines, as its clamping allows.
    ASSERT_NE(scan->getLine(0), nullptr);
    EXPECT_EQ(scan->skipLines(1), 0);
    scan->reset();
    EXPECT_EQ(scan->getLineIndex(), -1);
    EXPECT_EQ(scan->getLine(0), nullptr);
    ASSERT_TRUE(scan->nextLine());
    // The source was at its end, so this also shows that reset rewinds it and that rows kept from
    // before are not used again.
    EXPECT_EQ(lineBytes(scan), (std::vector<uint8_t>{1, 1, 1, 1, 1, 1, 2, 2, 2}));
}

TEST(CScalingImageScan, WorkingLayouts) {
    // A 16-bit source is converted into the 24-bit working layout.
    CRGBAPixelFormat rgb565(16, 5, 11, 6, 5, 5, 0, 0, 0);
    P<CRowScan> source565 = New<CRowScan>(rgb565, 1, std::vector<std::vector<uint8_t>>{{0xFF, 0xFF}});
    P<CScalingImageScan> scaled565 = New<CScalingImageScan>(source565, CSize(4, 2));
    EXPECT_TRUE(CRGBAPixelFormat::rgbLayout().equals(scaled565->getPixelFormat()));
    EXPECT_EQ(scaled565->getLineSize(0), 12);
    ASSERT_TRUE(scaled565->nextLine());
    // With all bits set, the 5-bit and 6-bit channels must both widen to 255. A plain shift to the
    // left would give 248 and 252.
    EXPECT_EQ(lineBytes(scaled565), std::vector<uint8_t>(12, 255));

    // With alpha: the 32-bit working layout.
    CRGBAPixelFormat argb4444(16, 4, 8, 4, 4, 4, 0, 4, 12);
    // The low byte comes first, so the pixel is 0xF000: alpha 15 of 15, which widens to 255, with
    // black colours.
    P<CRowScan> source4444 = New<CRowScan>(argb4444, 1, std::vector<std::vector<uint8_t>>{{0x00, 0xF0}});
    P<CScalingImageScan> scaled4444 = New<CScalingImageScan>(source4444, CSize(2, 1));
    EXPECT_TRUE(CRGBAPixelFormat::rgbaLayout().equals(scaled4444->getPixelFormat()));
    ASSERT_TRUE(scaled4444->nextLine());
    EXPECT_EQ(lineBytes(scaled4444), (std::vector<uint8_t>{0, 0, 0, 255, 0, 0, 0, 255}));

    // The DIB layout is interpolated as it is.
    CRGBAPixelFormat dib = CRGBAPixelFormat::dibLayout();
    P<CRGBAImage> image = makeCountingImage(dib, 2, 2);
    P<IImageScan> dibScan = image->createScan(&dib, nullptr, false, nullptr);
    P<CScalingImageScan> scaledDib = New<CScalingImageScan>(dibScan, CSize(3, 3));
    // The same format object as the source's shows that no converter was put in between.
    EXPECT_EQ(scaledDib->getPixelFormat().get(), dibScan->getPixelFormat().get());

    // Eight-bit channels off byte boundaries go through a converter.
    CRGBAPixelFormat odd(32, 8, 4, 8, 12, 8, 20, 0, 0);
    // Read with the low byte first, the pixel is 0x0FEDCBA0. Red at bit 4 is 0xBA, green at 12 is
    // 0xDC and blue at 20 is 0xFE. Copying whole bytes would mix neighbouring channels.
    P<CRowScan> oddSource = New<CRowScan>(odd, 1, std::vector<std::vector<uint8_t>>{{0xA0, 0xCB, 0xED, 0x0F}});
    P<CScalingImageScan> scaledOdd = New<CScalingImageScan>(oddSource, CSize(2, 1));
    ASSERT_TRUE(scaledOdd->nextLine());
    EXPECT_EQ(lineBytes(scaledOdd), (std::vector<uint8_t>{0xBA, 0xDC, 0xFE, 0xBA, 0xDC, 0xFE}));
}

TEST(CScalingImageScan, FailuresAndDegenerateSizes) {
    EXPECT_THROW(New<CScalingImageScan>(nullptr, CSize(2, 2)), CInvalidArgError);
    CRGBAPixelFormat unconvertible(40, 8, 0, 8, 8, 8, 16, 8, 24);
    P<CRowScan> bad = New<CRowScan>(unconvertible, 1, std::vector<std::vector<uint8_t>>{{0, 0, 0, 0, 0}});
    // The exception comes from the constructor, so an unsuitable source is noticed before any line
    // is asked for.
    EXPECT_THROW(New<CScalingImageScan>(bad, CSize(2, 2)), CImageConversionError);

    P<CRowScan> source = rgbRows(2, {{1, 1, 1, 2, 2, 2}});
    P<CScalingImageScan> empty = New<CScalingImageScan>(source, CSize(0, 2));
    EXPECT_EQ(empty->getLineSize(0), 0);
    // The target still has two rows, so the scan moves on as usual, but its lines have no bytes
    // and null for a pointer.
    ASSERT_TRUE(empty->nextLine());
    EXPECT_EQ(empty->getLine(0), nullptr);
    EXPECT_THROW(empty->getLine(1), CInvalidArgError);
    EXPECT_THROW(empty->getLineSize(2), CInvalidArgError);
}

// Bilinear resampling in doubles; the fixed-point scan stays within 2 of it.
double reference(const std::vector<std::vector<uint8_t>>& rows, int sw, int sh, int tw, int th, int i, int r, int c) {
    double y = th == 1 ? 0 : double(r) * (sh - 1) / (th - 1);
    double x = tw == 1 ? 0 : double(i) * (sw - 1) / (tw - 1);
    int y0 = int(y), x0 = int(x);
    // At the last row or column the neighbour is the pixel itself, so nothing beyond the source is
    // read. The fraction is 0 there, and the result does not change.
    int y1 = y0 + 1 < sh ? y0 + 1 : y0, x1 = x0 + 1 < sw ? x0 + 1 : x0;
    double fy = y - y0, fx = x - x0;
    auto at = [&](int xx, int yy) { return double(rows[yy][xx * 3 + c]); };
    return (at(x0, y0) * (1 - fx) + at(x1, y0) * fx) * (1 - fy) + (at(x0, y1) * (1 - fx) + at(x1, y1) * fx) * fy;
}

TEST(CScalingImageScan, UpAndDownAgreeWithBilinearResampling) {
    // The pairs enlarge, reduce and include sides of one pixel, where a step of (source - 1) /
    // (target - 1) would have a zero above or below the line.
    const CSize sizes[][2] = {
        {CSize(1, 1), CSize(3, 2)}, {CSize(2, 2), CSize(5, 5)},    {CSize(5, 4), CSize(2, 3)},
        {CSize(7, 5), CSize(3, 1)}, {CSize(3, 3), CSize(1, 1)},    {CSize(4, 1), CSize(9, 1)},
        {CSize(1, 4), CSize(1, 9)}, {CSize(16, 9), CSize(33, 17)}, {CSize(33, 17), CSize(16, 9)},
    };
    for (const auto& pair : sizes) {
        int sw = pair[0].width, sh = pair[0].height, tw = pair[1].width, th = pair[1].height;
        std::vector<std::vector<uint8_t>> rows(sh, std::vector<uint8_t>(sw * 3));
        for (int y = 0; y < sh; ++y)
            for (int i = 0; i < sw * 3; ++i)
                rows[y][i] = uint8_t((y * 37 + i * 59 + (i % 3) * 101) % 256);
        // The rows are passed as a copy, because the reference calculation still needs them.
        P<CScalingImageScan> scan = New<CScalingImageScan>(rgbRows(sw, rows), CSize(tw, th));
        int r = 0;
        while (scan->nextLine()) {
            const uint8_t* line = scan->getLine(0);
            for (int i = 0; i < tw; ++i)
                for (int c = 0; c < 3; ++c)
                    ASSERT_NEAR(line[i * 3 + c], reference(rows, sw, sh, tw, th, i, r, c), 2.0)
                        << sw << "x" << sh << " -> " << tw << "x" << th << " at " << i << "," << r;
            ++r;
        }
        // Unlike skipLines, nextLine ends exactly after the last target row, so a loop over it
        // sees th lines.
        EXPECT_EQ(r, th);
    }
}

}  // namespace
}  // namespace gui
}  // namespace kavu
