#include "subtitle/CDrawSurfacePool.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/text/String.h"
#include "core/values/CRect.h"
#include "gui/win32/CFontFactory.h"

namespace subtitle {
namespace {

using kavu::P;
using kavu::gui::win32::CDIBDraw;

kavu::CSize sizeOf(const P<CDIBDraw>& surface) {
    return surface->getImage()->getSize();
}

// True when the first rows rows hold opaque black only.
bool blackRows(const P<CDIBDraw>& surface, int rows) {
    P<kavu::gui::IRGBAImage> image = surface->getRGBAImage();
    const kavu::CSize size = image->getSize();
    for (int y = 0; y < rows; ++y) {
        const uint8_t* pixel =
            static_cast<const kavu::gui::IRGBAImage*>(image.get())->getFirstRow() + y * image->getStride();
        for (int x = 0; x < size.width; ++x, pixel += 4) {
            if (pixel[0] != 0 || pixel[1] != 0 || pixel[2] != 0 || pixel[3] != 255)
                return false;
        }
    }
    return true;
}

TEST(CDrawSurfacePool, AGivenBackSurfaceServesTheNextOfItsWidthClearedAgain) {
    CDrawSurfacePool pool;
    P<CDIBDraw> first = pool.take(64, 20);
    EXPECT_EQ(sizeOf(first), kavu::CSize(64, 20));
    EXPECT_TRUE(blackRows(first, 20));
    CDIBDraw* const drawn = first.get();
    first->setTextColor(0x0000FF);
    first->fillRect(kavu::CRect(0, 0, 64, 20));
    pool.giveBack(std::move(first));
    EXPECT_EQ(pool.getSpareCount(), 1);

    // Another width, or more rows than the spare has, gets a surface of its own.
    EXPECT_NE(pool.take(65, 10).get(), drawn);
    EXPECT_NE(pool.take(64, 21).get(), drawn);
    EXPECT_EQ(pool.getSpareCount(), 1);

    P<CDIBDraw> again = pool.take(64, 12);
    EXPECT_EQ(again.get(), drawn);
    EXPECT_EQ(sizeOf(again), kavu::CSize(64, 20));
    EXPECT_TRUE(blackRows(again, 12));
    EXPECT_EQ(pool.getSpareCount(), 0);
}

TEST(CDrawSurfacePool, KeepsTheNewestFewAndPicksTheLowestThatFits) {
    CDrawSurfacePool pool;
    std::vector<P<CDIBDraw>> held;
    for (int rows : {30, 10, 40, 20})
        held.push_back(pool.take(16, rows));
    std::vector<CDIBDraw*> surfaces;
    for (const auto& surface : held)
        surfaces.push_back(surface.get());
    for (auto& surface : held)
        pool.giveBack(std::move(surface));
    pool.giveBack(nullptr);
    EXPECT_EQ(pool.getSpareCount(), CDrawSurfacePool::kSpareCount);

    // The last two given back wait: 40 and 20 rows. Fifteen rows fit both; the lower one serves.
    P<CDIBDraw> low = pool.take(16, 15);
    EXPECT_EQ(low.get(), surfaces[3]);
    P<CDIBDraw> high = pool.take(16, 15);
    EXPECT_EQ(high.get(), surfaces[2]);
    EXPECT_EQ(pool.getSpareCount(), 0);
}

// A surface given back as black is taken as it is; the others are cleared. Each surface keeps its own
// word through the pool's reordering: the red one that was said to be black stays red.
TEST(CDrawSurfacePool, OnlyASurfaceGivenBackAsBlackSkipsTheClearing) {
    CDrawSurfacePool pool;
    std::vector<P<CDIBDraw>> held;
    for (int rows : {30, 10})
        held.push_back(pool.take(16, rows));
    std::vector<CDIBDraw*> surfaces;
    for (const auto& surface : held) {
        surfaces.push_back(surface.get());
        surface->setTextColor(0x0000FF);
        surface->fillRect(kavu::CRect(0, 0, 16, 40));
    }
    pool.giveBack(std::move(held[0]), false);
    pool.giveBack(std::move(held[1]), true);
    P<CDIBDraw> saidBlack = pool.take(16, 10);
    ASSERT_EQ(saidBlack.get(), surfaces[1]);
    EXPECT_FALSE(blackRows(saidBlack, 10));
    P<CDIBDraw> drawn = pool.take(16, 10);
    ASSERT_EQ(drawn.get(), surfaces[0]);
    EXPECT_TRUE(blackRows(drawn, 10));
}

TEST(CDrawSurfacePool, KeepsItsFontUntilTheSparesGo) {
    static int made = 0;
    made = 0;
    auto make = []() -> P<kavu::gui::IFont> {
        ++made;
        return kavu::gui::win32::CFontFactory().createFont(kavu::String("Segoe UI"), 12, 0, -1,
                                                           kavu::PFrail<kavu::IBase>());
    };
    CDrawSurfacePool pool;
    const P<kavu::gui::IFont> first = pool.font(make);
    EXPECT_EQ(pool.font(make).get(), first.get());
    EXPECT_EQ(made, 1);
    pool.releaseSpares();
    EXPECT_NE(pool.font(make).get(), nullptr);
    EXPECT_EQ(made, 2);
}

}  // namespace
}  // namespace subtitle
