/*
 * Checks the upper and lower case tables, from single mappings down to the packed form they are
 * built from. A table entry is a signed difference added to the code point, found through a block
 * of 512 code points and the page assigned to it. The first tests use the global tables, the later
 * ones feed hand-made streams to unpack and build. Malformed input must be reported and must leave
 * empty tables, with which code points map to themselves.
 */
#include "core/text/CUnicodeTables.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

namespace kavu {
namespace {

struct CaseMapping {
    unsigned codePoint;
    unsigned lower;
    unsigned upper;
};

TEST(CUnicodeTablesTest, MapsSimpleCaseMappingsOfUnicode4) {
    const CaseMapping cases[] =
        {
            {0x0041, 0x0061, 0x0041},    {0x0061, 0x0061, 0x0041},
            {0x00C0, 0x00E0, 0x00C0},    {0x00FF, 0x00FF, 0x0178},
            {0x00DF, 0x00DF, 0x00DF},  // no one-to-one upper case
            {0x0130, 0x0069, 0x0130},    {0x0131, 0x0131, 0x0049},
            {0x01C5, 0x01C6, 0x01C4},  // title case maps both ways
            {0x10400, 0x10428, 0x10400}, {0x10428, 0x10428, 0x10400},
            {0x10A0, 0x10A0, 0x10A0},  // mapped only after version 4.0
            {0x2C00, 0x2C00, 0x2C00},    {0x0030, 0x0030, 0x0030},
            {0x0000, 0x0000, 0x0000},
        };
    for (const CaseMapping& c : cases) {
        EXPECT_EQ(c.lower, CUnicodeTables::toLower(c.codePoint)) << std::hex << c.codePoint;
        EXPECT_EQ(c.upper, CUnicodeTables::toUpper(c.codePoint)) << std::hex << c.codePoint;
    }
}

TEST(CUnicodeTablesTest, CodePointsOutsideTheTablesMapToThemselves) {
    // 0x2FA1D is the last code point inside the tables and 0x2FA1E the first outside. The values
    // from 0x80000000 up would turn negative as a signed int, so a signed comparison with the
    // limit alone would let them through.
    for (unsigned c : {0x2FA1Du, 0x2FA1Eu, 0x10FFFFu, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu}) {
        EXPECT_EQ(c, CUnicodeTables::toLower(c)) << std::hex << c;
        EXPECT_EQ(c, CUnicodeTables::toUpper(c)) << std::hex << c;
    }
}

TEST(CUnicodeTablesTest, HoldsTheFiguresOfVersion4) {
    const CUnicodeTables& t = CUnicodeTables::global();
    ASSERT_EQ(0x2FA1E, t.getLimit());
    int lowerCount = 0, upperCount = 0, minDelta = 0, maxDelta = 0;
    for (int c = 0; c < t.getLimit(); ++c) {
        // The signed difference is what the tables store, so a count of non-zero differences is a
        // count of real mappings. The extremes found here fit easily into 15 signed bits, -16384
        // to 16383.
        const int dl = static_cast<int>(t.lower(c)) - c;
        const int du = static_cast<int>(t.upper(c)) - c;
        lowerCount += dl != 0;
        upperCount += du != 0;
        minDelta = std::min({minDelta, dl, du});
        maxDelta = std::max({maxDelta, dl, du});
    }
    EXPECT_EQ(754, lowerCount);
    EXPECT_EQ(763, upperCount);
    EXPECT_EQ(-8383, minDelta);
    EXPECT_EQ(743, maxDelta);

    std::set<const std::int16_t*> pages;
    // Rounds up so that a partly filled last block counts: 195102 code points give 381 full blocks
    // and one more.
    const int blocks = (t.getLimit() + 511) / 512;
    EXPECT_EQ(382, blocks);
    for (int b = 0; b < blocks; ++b) {
        // Blocks with the same differences share one page, so collecting addresses counts distinct
        // pages: 764 lookups lead to only 17.
        pages.insert(t.getLowerPage(b));
        pages.insert(t.getUpperPage(b));
    }
    EXPECT_EQ(17u, pages.size());
    EXPECT_EQ(nullptr, t.getLowerPage(blocks));
}

struct UnpackCase {
    std::vector<unsigned char> stream;
    int width;
    int count;
    bool valid;
    std::uint16_t value;  // every produced value, when valid
};

TEST(CUnicodeTablesTest, UnpacksRunsAndRejectsMalformedStreams) {
    // A first byte below 0x80 begins a single value, high byte first when the width is 2. 0xC0 to
    // 0xFF announce a run of 1 to 64 copies, so 0xC2 means three. 0x80 to 0xBF take a second byte
    // and add 65 to the 14-bit number: 0xBF 0xFF is 16383 + 65 = 16448. The stream must produce
    // exactly count values and be used up.
    const UnpackCase cases[] = {
        {{0x05}, 1, 1, true, 5},
        {{0xC0, 0x05}, 1, 1, true, 5},
        {{0xFF, 0x05}, 1, 64, true, 5},
        {{0x80, 0x00, 0x05}, 1, 65, true, 5},
        {{0xBF, 0xFF, 0x05}, 1, 16448, true, 5},
        {{0x12, 0x34}, 2, 1, true, 0x1234},
        {{0xC2, 0x7F, 0xFF}, 2, 3, true, 0x7FFF},
        {{}, 1, 0, true, 0},
        {{0xFF, 0x05}, 1, 65, false, 0},  // one value short
        {{0xFF, 0x05}, 1, 63, false, 0},  // last run overshoots
        {{0x05, 0x05}, 1, 1, false, 0},   // bytes left after all values
        {{0xC3}, 1, 4, false, 0},         // value missing
        {{0x80}, 1, 65, false, 0},        // long run without its second byte
        {{0xC0, 0x12}, 2, 1, false, 0},   // half a two-byte value
        {{}, 1, 1, false, 0},
    };
    for (const UnpackCase& c : cases) {
        // One slot more than requested, filled with a marker, so that a write past the end shows
        // up.
        std::vector<std::uint16_t> out(c.count + 1, 0xEEEE);
        const bool ok =
            CUnicodeTables::unpack(c.stream.data(), static_cast<int>(c.stream.size()), c.width, c.count, out.data());
        ASSERT_EQ(c.valid, ok) << "case with " << c.stream.size() << " bytes, count " << c.count;
        if (!ok)
            continue;
        for (int i = 0; i < c.count; ++i)
            ASSERT_EQ(c.value, out[i]) << i;
        EXPECT_EQ(0xEEEE, out[c.count]);  // nothing written past count
    }
}

// A tiny table set: one block of 512 code points, two pages (zero, and one with a few deltas).
class CUnicodeTablesBuildTest : public ::testing::Test {
protected:
    // Page 1: entry 0 = +1, entries 1..510 = 0, entry 511 = -2 (0x7FFE as 15 bits).
    std::vector<unsigned char> pool{0x81, 0xBF, 0x00, 0x00,  // 512 zeros
                                    0x00, 0x01, 0x81, 0xBD, 0x00, 0x00, 0x7F, 0xFE};
    // The single block uses page 1 for lower case and page 0 for upper case, so only the lower
    // mapping changes code points.
    std::vector<unsigned char> lowerIndex{0x01};
    std::vector<unsigned char> upperIndex{0x00};

    bool build(CUnicodeTables& t, int poolLength) {
        return t.build(512, lowerIndex.data(), 1, upperIndex.data(), 1, pool.data(), poolLength, 2);
    }
};

TEST_F(CUnicodeTablesBuildTest, BuildsSignExtendedDeltas) {
    CUnicodeTables t;
    ASSERT_TRUE(build(t, static_cast<int>(pool.size())));
    EXPECT_EQ(512, t.getLimit());
    EXPECT_EQ(1u, t.lower(0));
    EXPECT_EQ(5u, t.lower(5));
    // The stored 0x7FFE must be extended from 15 bits to -2, giving 511 - 2 = 509; read as a
    // positive number it would land far beyond the block.
    EXPECT_EQ(509u, t.lower(511));
    EXPECT_EQ(511u, t.upper(511));
    // 512 is the first code point past the limit and comes back unchanged.
    EXPECT_EQ(512u, t.lower(512));
}

TEST_F(CUnicodeTablesBuildTest, FailedBuildLeavesTablesEmpty) {
    CUnicodeTables t;
    // A good build comes first, so the checks after the failure show that its tables are gone:
    // code point 0 maps to 0 again, not to 1.
    ASSERT_TRUE(build(t, static_cast<int>(pool.size())));
    // The last value of the pool missing: the stream ends one value short.
    EXPECT_FALSE(build(t, static_cast<int>(pool.size()) - 2));
    EXPECT_EQ(0, t.getLimit());
    EXPECT_EQ(0u, t.lower(0));
    EXPECT_EQ(nullptr, t.getLowerPage(0));

    // A page number beyond the pool.
    lowerIndex[0] = 0x02;
    EXPECT_FALSE(build(t, static_cast<int>(pool.size())));
    EXPECT_EQ(0, t.getLimit());
}

TEST_F(CUnicodeTablesBuildTest, ClearEmptiesTheTables) {
    CUnicodeTables t;
    ASSERT_TRUE(build(t, static_cast<int>(pool.size())));
    t.clear();
    EXPECT_EQ(0, t.getLimit());
    // With the tables in place this gave 1, so 0 shows that the old page is no longer consulted.
    EXPECT_EQ(0u, t.lower(0));
}

}  // namespace
}  // namespace kavu
