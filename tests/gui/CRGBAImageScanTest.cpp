/*
 * Checks the line-by-line reading of an image held in memory. A scan starts before its first line,
 * nextLine and skipLines move it down, and getLine hands out pointers straight into the image's
 * own buffer, which the tests compare with addresses computed from getFirstRow and the row length.
 * A rectangle passed to the constructor is clipped to the image, and the lines then start at the
 * left edge of the clipped part. After reset a scan is again before its first line, so it has to
 * be moved before a line can be read.
 */
#include "gui/CRGBAImageScan.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "tests/gui/TestScans.h"

namespace kavu {
namespace gui {
namespace {

using test::makeCountingImage;

class CRGBAImageScanTest : public ::testing::Test {
protected:
    // Pixels of this layout take 4 bytes, which the literal row lengths and offsets in the tests
    // depend on.
    CRGBAPixelFormat dib = CRGBAPixelFormat::dibLayout();
};

TEST_F(CRGBAImageScanTest, WalksTheRectangleFromBeforeItsFirstLine) {
    P<CRGBAImage> image = makeCountingImage(dib, 6, 10);
    P<CRGBAImageScan> scan = New<CRGBAImageScan>(image, nullptr, false);
    EXPECT_EQ(scan->getRect(), CRect(0, 0, 6, 10));
    EXPECT_EQ(scan->getLineIndex(), -1);
    EXPECT_EQ(scan->getLine(0), nullptr);
    EXPECT_TRUE(scan->getPixelFormat() != nullptr);
    ASSERT_TRUE(scan->nextLine());
    EXPECT_EQ(scan->getLineIndex(), 0);
    EXPECT_EQ(scan->getLine(0), image->getFirstRow());
    EXPECT_EQ(scan->getLineSize(0), 24);

    for (int i = 1; i <= 4; ++i)
        ASSERT_TRUE(scan->nextLine());
    EXPECT_EQ(scan->getLine(0), image->getFirstRow() + 4 * 24);
    scan->reset();
    EXPECT_EQ(scan->getLineIndex(), -1);
    ASSERT_TRUE(scan->nextLine());
    EXPECT_EQ(scan->getLine(0), image->getFirstRow());
}

TEST_F(CRGBAImageScanTest, SkipStopsAtTheLastLine) {
    P<CRGBAImage> image = makeCountingImage(dib, 2, 10);
    P<CRGBAImageScan> scan = New<CRGBAImageScan>(image, nullptr, false);
    // The result is the number of lines really moved: from -1 to the last index, 9, makes 10.
    EXPECT_EQ(scan->skipLines(100), 10);
    EXPECT_EQ(scan->getLineIndex(), 9);
    EXPECT_FALSE(scan->nextLine());
    EXPECT_EQ(scan->getLineIndex(), 9);
    EXPECT_EQ(scan->skipLines(3), 0);
    // A negative count moves nothing and does not go back.
    EXPECT_EQ(scan->skipLines(-5), 0);
    scan->reset();
    EXPECT_EQ(scan->skipLines(3), 3);
    EXPECT_EQ(scan->getLine(0), image->getFirstRow() + 2 * 8);
}

TEST_F(CRGBAImageScanTest, BottomUpImagesDeliverTheTopRowFirst) {
    // Rows hold 12 pixel bytes and lie 16 apart. The counting values skip the 4 padding bytes and
    // start at the top row, so row y begins with 12 * y.
    P<CRGBAImage> image = makeCountingImage(dib, 3, 4, -16);
    P<CRGBAImageScan> scan = New<CRGBAImageScan>(image, nullptr, false);
    const uint8_t* previous = nullptr;
    for (int y = 0; y < 4; ++y) {
        ASSERT_TRUE(scan->nextLine());
        const uint8_t* line = scan->getLine(0);
        EXPECT_EQ(line[0], y * 12);
        if (previous) {
            EXPECT_EQ(line, previous - 16);
        }
        previous = line;
    }
    EXPECT_EQ(previous, image->getBuffer());
}

TEST_F(CRGBAImageScanTest, RectanglesStartInsideTheImageAndAreClippedToIt) {
    P<CRGBAImage> image = makeCountingImage(dib, 10, 10);
    // Rectangles are x, y, width and height. The third one ends at x = -3 + 5 = 2 and y = -2 + 5 =
    // 3, so 2 by 3 pixels remain at the origin. Whatever has no area left is delivered as the
    // default rectangle.
    struct Case {
        CRect asked;
        CRect delivered;
    } cases[] = {
        {CRect(2, 3, 4, 5), CRect(2, 3, 4, 5)},
        {CRect(8, 8, 5, 5), CRect(8, 8, 2, 2)},
        {CRect(-3, -2, 5, 5), CRect(0, 0, 2, 3)},
        {CRect(20, 0, 5, 5), CRect()},
        {CRect(0, 0, 0, 5), CRect()},
        // Extents that reach past the 32-bit range.
        {CRect(8, 7, INT32_MAX, INT32_MAX), CRect(8, 7, 2, 3)},
        {CRect(INT32_MIN, 2, INT32_MAX, 3), CRect()},
    };
    for (const Case& c : cases) {
        CRect rect = c.asked;
        P<CRGBAImageScan> scan = New<CRGBAImageScan>(image, &rect, true);
        EXPECT_EQ(scan->getRect(), c.delivered);
        EXPECT_EQ(scan->getLineSize(0), c.delivered.width * 4);
        int lines = 0;
        while (scan->nextLine()) {
            const uint8_t* line = scan->getLine(0);
            // Ten pixels make a row of 40 bytes, so the clipped rectangle at (8, 8) has its first
            // line at 8 * 40 + 8 * 4 = 352.
            EXPECT_EQ(line, image->getFirstRow() + (c.delivered.y + lines) * 40 + c.delivered.x * 4);
            ++lines;
        }
        EXPECT_EQ(lines, c.delivered.height);
    }
}

TEST_F(CRGBAImageScanTest, EmptyRectangleHasNoLines) {
    P<CRGBAImage> image = makeCountingImage(dib, 4, 4);
    CRect rect(1, 1, 2, 0);
    P<CRGBAImageScan> scan = New<CRGBAImageScan>(image, &rect, false);
    EXPECT_FALSE(scan->nextLine());
    EXPECT_EQ(scan->skipLines(5), 0);
    EXPECT_EQ(scan->getLineIndex(), -1);
}

TEST_F(CRGBAImageScanTest, OnlyPlaneZeroExists) {
    P<CRGBAImage> image = makeCountingImage(dib, 4, 4);
    P<CRGBAImageScan> scan = New<CRGBAImageScan>(image, nullptr, false);
    // Standing on a valid line leaves the plane number as the reason for the exception. Before the
    // first line, plane 0 gives null and does not throw.
    scan->nextLine();
    EXPECT_THROW(scan->getLine(1), CInvalidArgError);
    EXPECT_THROW(scan->getLineSize(-1), CInvalidArgError);
    EXPECT_THROW(New<CRGBAImageScan>(nullptr, nullptr, false), CInvalidArgError);
}

TEST_F(CRGBAImageScanTest, WritingThroughTheLineChangesTheImage) {
    P<CRGBAImage> image = makeCountingImage(dib, 2, 2);
    P<CRGBAImageScan> scan = New<CRGBAImageScan>(image, nullptr, false);
    scan->skipLines(2);
    // The pointer is to const, but the memory behind it is the image's writable buffer. Two steps
    // lead to row 1, which starts at byte 2 * 4 = 8.
    const_cast<uint8_t*>(scan->getLine(0))[0] = 99;
    EXPECT_EQ(image->getFirstRow()[8], 99);
}

}  // namespace
}  // namespace gui
}  // namespace kavu
