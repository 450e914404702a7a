/*
 * Runs the copying and blending routines over small scans and compares whole 32-bit pixels with
 * fixed results. Pixels are built as integers, turned into rows of bytes and served by a scan,
 * from which a routine takes one line for each destination row. The scan keeps its place between
 * calls, so a test that reads a line again resets it first or makes a new scan. The table of
 * opacity factors is checked too, in its values and in its place among the load-time statics.
 */
#include "gui/PixelBlending.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/globals/LoadTimeGlobals.h"
#include "gui/COpacityFactorTable.h"
#include "tests/gui/TestScans.h"

namespace kavu {
namespace gui {
namespace {

using test::CRowScan;

// Puts c0 in the lowest byte, so in memory on Windows the bytes are c0, c1, c2, alpha: argb(255,
// 1, 2, 3) is 0xFF030201. The values are not masked, so each must be at most 255.
uint32_t argb(uint32_t a, uint32_t c0, uint32_t c1, uint32_t c2) {
    return a << 24 | c2 << 16 | c1 << 8 | c0;
}

std::vector<uint8_t> bytesOf(const std::vector<uint32_t>& pixels) {
    std::vector<uint8_t> bytes(pixels.size() * 4);
    std::memcpy(bytes.data(), pixels.data(), bytes.size());
    return bytes;
}

// A scan of 32-bit pixels, one vector per line.
P<CRowScan> scanOf(const std::vector<std::vector<uint32_t>>& lines) {
    std::vector<std::vector<uint8_t>> rows;
    for (const auto& line : lines)
        rows.push_back(bytesOf(line));
    // The first line's length is taken as the width for all lines, and no lines at all give a
    // width of 0.
    return New<CRowScan>(CRGBAPixelFormat::dibLayout(), int(lines.empty() ? 0 : lines[0].size()), rows);
}

// Each factor is c times 65536 / 255, cut to a whole number, plus one: 1 gives 257 + 1 and 254
// gives 65278 + 1. With 65537 for 255, c times the factor is c times 65536 plus c, and the shift
// by 16 gives back c exactly.
TEST(COpacityFactorTable, FactorsAreOneAboveSixteenBitFractions) {
    const uint32_t* factors = COpacityFactorTable::globalFactors();
    ASSERT_NE(factors, nullptr);
    EXPECT_EQ(factors[0], 1u);
    EXPECT_EQ(factors[1], 258u);
    EXPECT_EQ(factors[254], 65279u);
    EXPECT_EQ(factors[255], 65537u);
    for (uint32_t c = 0; c < 256; ++c)
        EXPECT_EQ((c * factors[255]) >> 16, c);
    COpacityFactorTable own;
    EXPECT_EQ(own.getFactors()[128], factors[128]);
}

TEST(COpacityFactorTable, IsBuiltAmongTheLoadTimeStaticsAfterTheCaseTables) {
    std::vector<std::string> rows;
    for (int i = 0; i < getLoadTimeRowCount(); ++i)
        rows.push_back(getLoadTimeRowName(i));
    auto table = std::find(rows.begin(), rows.end(), "opacity factor table");
    ASSERT_NE(table, rows.end());
    // Should the case tables be missing, find gives the end, which is not before the table, so the
    // check fails then too.
    EXPECT_LT(std::find(rows.begin(), rows.end(), "Unicode case tables"), table);
}

using Routine = bool (*)(uint8_t*, int, IImageScan*, int, int, int, double);

struct BlendCase {
    const char* name;
    Routine routine;
    uint32_t source;
    uint32_t destination;
    double opacity;
    uint32_t expected;
};

TEST(PixelBlending, OnePixelCases) {
    // Over an opaque destination the result is cut, not rounded: opacity 0.5 turns alpha 255 into
    // 127, and 200 x 127 / 255 + 100 x 128 / 255 = 149.8 gives 149. Over an alpha destination, 128
    // + 128 x 127 / 255 = 191.75 gives alpha 192, and the colour 166.75 gives 167.
    const BlendCase cases[] = {
        {"opaque dst, alpha 128", blendScanOverOpaque, argb(128, 200, 200, 200), argb(255, 100, 100, 100), 1.0,
         argb(255, 150, 150, 150)},
        {"opaque dst, opacity 0.5", blendScanOverOpaque, argb(255, 200, 200, 200), argb(255, 100, 100, 100), 0.5,
         argb(255, 149, 149, 149)},
        {"opaque dst, opacity 0", blendScanOverOpaque, argb(255, 200, 10, 30), argb(255, 100, 20, 40), 0.0,
         argb(255, 100, 20, 40)},
        {"opaque dst, opaque src", blendScanOverOpaque, argb(255, 1, 2, 3), argb(255, 200, 100, 50), 1.0,
         argb(255, 1, 2, 3)},
        {"opaque dst, clear src", blendScanOverOpaque, argb(0, 9, 9, 9), argb(255, 7, 8, 6), 1.0, argb(255, 7, 8, 6)},
        // Straight alpha "over": alpha 128 + 128 x 127 / 255, the colour divided by it.
        {"alpha dst, alpha 128", blendScanOverAlpha, argb(128, 200, 200, 200), argb(128, 100, 100, 100), 1.0,
         argb(192, 167, 167, 167)},
        {"alpha dst, opaque src", blendScanOverAlpha, argb(255, 1, 2, 3), argb(17, 200, 100, 50), 1.0,
         argb(255, 1, 2, 3)},
        {"alpha dst, both clear", blendScanOverAlpha, argb(0, 0, 0, 0), argb(0, 0, 0, 0), 1.0, argb(0, 0, 0, 0)},
        {"alpha dst, clear src", blendScanOverAlpha, argb(0, 9, 9, 9), argb(127, 0, 0, 255), 1.0, argb(127, 0, 0, 255)},
        {"clear dst, alpha 128", blendScanOverAlpha, argb(128, 200, 100, 50), argb(0, 9, 9, 9), 1.0,
         argb(128, 200, 100, 50)},
        // The opacity scales the source's alpha (to 127 and 2), for the colour and the coverage.
        {"alpha dst, opacity 0.5", blendScanOverAlpha, argb(255, 200, 200, 200), argb(128, 100, 100, 100), 0.5,
         argb(191, 166, 166, 166)},
        {"clear dst, opacity 0.01", blendScanOverAlpha, argb(255, 255, 255, 255), argb(0, 0, 0, 0), 0.01,
         argb(2, 255, 255, 255)},
        // An opaque destination pixel blends as over an opaque destination.
        {"opaque pixel in alpha dst, opacity 0.5", blendScanOverAlpha, argb(255, 200, 200, 200),
         argb(255, 100, 100, 100), 0.5, argb(255, 149, 149, 149)},
        {"alpha dst, opacity 0", blendScanOverAlpha, argb(200, 200, 0, 0), argb(255, 100, 50, 0), 0.0,
         argb(255, 100, 50, 0)},
        {"alpha dst, opacity 0, clear dst", blendScanOverAlpha, argb(200, 200, 0, 0), argb(0, 100, 50, 0), 0.0,
         argb(0, 100, 50, 0)},
    };
    for (const BlendCase& c : cases) {
        uint32_t dst = c.destination;
        P<CRowScan> scan = scanOf({{c.source}});
        // One pixel in one row: the stride of 4 is just the size of that pixel.
        EXPECT_TRUE(c.routine(reinterpret_cast<uint8_t*>(&dst), 4, scan, 0, 1, 1, c.opacity));
        EXPECT_EQ(dst, c.expected) << c.name << std::hex << " got " << dst;
    }
}

// An opaque source must replace the destination without rounding loss, for each byte value and in
// both routines. The destination starts with alpha 77, so its alpha has to be written as well.
TEST(PixelBlending, OpaqueSourceAtFullOpacityIsExactForEveryByte) {
    std::vector<uint32_t> source;
    for (uint32_t v = 0; v < 256; ++v)
        source.push_back(argb(255, v, 255 - v, v / 2));
    for (Routine routine : {blendScanOverOpaque, blendScanOverAlpha}) {
        std::vector<uint32_t> dst(256, argb(77, 10, 20, 30));
        // Made anew for each routine, because the former one has already read the only line.
        P<CRowScan> scan = scanOf({source});
        ASSERT_TRUE(routine(reinterpret_cast<uint8_t*>(dst.data()), 1024, scan, 0, 256, 1, 1.0));
        EXPECT_EQ(dst, source);
    }
}

TEST(PixelBlending, RowsFollowTheDestinationStrideAndSourceOffset) {
    // Two lines of four pixels; blend pixels 1 and 2 of each into a bottom-up 2x2 destination.
    P<CRowScan> scan =
        scanOf({{1, argb(255, 1, 1, 1), argb(255, 2, 2, 2), 4}, {5, argb(255, 3, 3, 3), argb(255, 4, 4, 4), 8}});
    std::vector<uint32_t> dst(4, 0);
    // Points at the second row, and the stride of -8 leads back to the first. The first scan line
    // therefore lands in dst[2] and dst[3], the second in dst[0] and dst[1].
    uint8_t* bottom = reinterpret_cast<uint8_t*>(dst.data() + 2);
    ASSERT_TRUE(copyScanToBuffer(bottom, -8, scan, 1, 2, 2));
    EXPECT_EQ(dst,
              (std::vector<uint32_t>{argb(255, 3, 3, 3), argb(255, 4, 4, 4), argb(255, 1, 1, 1), argb(255, 2, 2, 2)}));
    // Two rows were asked for, so the scan stands on its second line, index 1, and was not moved
    // further.
    EXPECT_EQ(scan->getLineIndex(), 1);
}

TEST(PixelBlending, SpansAreClippedToTheScanLine) {
    const uint32_t marker = 0xDEADBEEF;
    P<CRowScan> scan = scanOf({{argb(255, 1, 1, 1), argb(255, 2, 2, 2), argb(255, 3, 3, 3)}});
    // Starting two pixels left of the line: the first two destination pixels are not touched, and
    // nothing past the line's end is read.
    std::vector<uint32_t> dst(6, marker);
    // Destination pixel i takes source pixel i - 2: pixels 0 and 1 would need -2 and -1 and pixel
    // 5 would need 3, so only 2 to 4 are written.
    ASSERT_TRUE(blendScanOverOpaque(reinterpret_cast<uint8_t*>(dst.data()), 24, scan, -2, 6, 1, 1.0));
    EXPECT_EQ(dst, (std::vector<uint32_t>{marker, marker, argb(255, 1, 1, 1), argb(255, 2, 2, 2), argb(255, 3, 3, 3),
                                          marker}));
    // Goes back to the start, as the call above has used up the only line.
    scan->reset();
    std::vector<uint32_t> past(2, marker);
    ASSERT_TRUE(copyScanToBuffer(reinterpret_cast<uint8_t*>(past.data()), 8, scan, 2, 2, 1));
    EXPECT_EQ(past, (std::vector<uint32_t>{argb(255, 3, 3, 3), marker}));
    scan->reset();
    // A span wholly behind the line's end writes nothing but still succeeds: the row was there,
    // only without pixels for it. The values of the former call therefore remain.
    ASSERT_TRUE(copyScanToBuffer(reinterpret_cast<uint8_t*>(past.data()), 8, scan, 7, 2, 1));
    EXPECT_EQ(past, (std::vector<uint32_t>{argb(255, 3, 3, 3), marker}));
}

// The scan has two lines and three rows are asked for, so each routine must write two rows, leave
// the third alone and return false. Rows already written are not taken back.
TEST(PixelBlending, ShortScanStopsEveryRoutineAfterItsRows) {
    const uint32_t marker = 0x01020304;
    using AnyRoutine = std::function<bool(uint8_t*, IImageScan*)>;
    const AnyRoutine routines[] = {
        [](uint8_t* d, IImageScan* s) { return copyScanToBuffer(d, 4, s, 0, 1, 3); },
        [](uint8_t* d, IImageScan* s) { return blendScanOverOpaque(d, 4, s, 0, 1, 3, 1.0); },
        [](uint8_t* d, IImageScan* s) { return blendScanOverAlpha(d, 4, s, 0, 1, 3, 0.5); },
        [](uint8_t* d, IImageScan* s) { return blendScanToBuffer(d, 4, s, 0, 1, 3, 1.0, false, true); },
    };
    for (const AnyRoutine& routine : routines) {
        std::vector<uint32_t> dst(3, marker);
        P<CRowScan> scan = scanOf({{argb(255, 9, 9, 9)}, {argb(255, 8, 8, 8)}});
        EXPECT_FALSE(routine(reinterpret_cast<uint8_t*>(dst.data()), scan));
        EXPECT_NE(dst[0], marker);
        EXPECT_NE(dst[1], marker);
        EXPECT_EQ(dst[2], marker);
    }
}

TEST(PixelBlending, DispatcherCopiesOnlyOpaqueSourcesAtFullOpacity) {
    // The source pixel has alpha 128 whatever the flag says, which tells the paths apart: a copy
    // keeps alpha 128, a blend gives alpha 255. Copying needs the source flag and an opacity of
    // 1.0, and does not depend on the destination flag; at 0.999 the alpha falls to 127 and the
    // colour to 149.
    struct Case {
        double opacity;
        bool destOpaque;
        bool srcOpaque;
        uint32_t expected;
    } cases[] = {
        // A source that claims to be opaque is copied as it is, alpha included.
        {1.0, true, true, argb(128, 200, 200, 200)},  {0.999, true, true, argb(255, 149, 149, 149)},
        {1.0, true, false, argb(255, 150, 150, 150)}, {1.0, false, false, argb(255, 150, 150, 150)},
        {1.0, false, true, argb(128, 200, 200, 200)},
    };
    for (const Case& c : cases) {
        uint32_t dst = argb(255, 100, 100, 100);
        P<CRowScan> scan = scanOf({{argb(128, 200, 200, 200)}});
        EXPECT_TRUE(blendScanToBuffer(reinterpret_cast<uint8_t*>(&dst), 4, scan, 0, 1, 1, c.opacity, c.destOpaque,
                                      c.srcOpaque));
        EXPECT_EQ(dst, c.expected) << c.opacity << " " << c.destOpaque << " " << c.srcOpaque;
    }
}

TEST(PixelBlending, OpacityOutsideTheUnitRangeIsClamped) {
    uint32_t dst = argb(255, 100, 100, 100);
    // Two lines, because each of the two calls reads one and the scan is not reset between them. A
    // stride of 0 is enough, as each call has a single row.
    P<CRowScan> scan = scanOf({{argb(255, 200, 200, 200)}, {argb(255, 200, 200, 200)}});
    // An opacity of 5.0 acts as 1.0, so the opaque source replaces the 100 by exactly 200 and
    // nothing overflows.
    EXPECT_TRUE(blendScanOverAlpha(reinterpret_cast<uint8_t*>(&dst), 0, scan, 0, 1, 1, 5.0));
    EXPECT_EQ(dst, argb(255, 200, 200, 200));
    EXPECT_TRUE(blendScanOverOpaque(reinterpret_cast<uint8_t*>(&dst), 0, scan, 0, 1, 1, -3.0));
    EXPECT_EQ(dst, argb(255, 200, 200, 200));
}

}  // namespace
}  // namespace gui
}  // namespace kavu
