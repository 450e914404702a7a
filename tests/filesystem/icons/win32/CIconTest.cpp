/*
 * Checks CIcon against real GDI icons: the size it reports and what becomes of its HICON. The
 * tests wrap handles with a flag that says whether the object owns them. Ownership is judged from
 * outside, by asking isLiveIcon about the raw handles after the block has dropped its references.
 */
#include "filesystem/icons/win32/CIcon.h"

#include <gtest/gtest.h>

#include <windows.h>

#include "core/object/Cast.h"
#include "core/object/New.h"
#include "tests/gui/win32/GdiTestSupport.h"

namespace kavu {
namespace win32 {
namespace {

using gui::win32::test::isLiveIcon;

TEST(CIcon, ReportsTheSizeOfItsImage) {
    P<CIcon> colour = New<CIcon>(gui::win32::test::makeColourIcon(32, 32, 0xFF808080), true);
    EXPECT_EQ(colour->getSize(), CSize(32, 32));
    P<CIcon> wide = New<CIcon>(gui::win32::test::makeColourIcon(24, 16, 0xFF808080), true);
    EXPECT_EQ(wide->getSize(), CSize(24, 16));
    // The mask of a monochrome icon is twice as high as the icon.
    P<CIcon> monochrome = New<CIcon>(gui::win32::test::makeMonochromeIcon(32, 32), true);
    EXPECT_EQ(monochrome->getSize(), CSize(32, 32));
    EXPECT_EQ(New<CIcon>(nullptr, false)->getSize(), CSize(0, 0));
    // A non-null value that names no icon must also give 0 x 0; false keeps the object from
    // destroying it.
    EXPECT_EQ(New<CIcon>(reinterpret_cast<HICON>(0x7FFF1234), false)->getSize(), CSize(0, 0));
}

TEST(CIcon, DestroysOnlyAHandleItOwnsAtTheEnd) {
    HICON owned = gui::win32::test::makeColourIcon(16, 16, 0xFF00FF00);
    HICON borrowed = gui::win32::test::makeColourIcon(16, 16, 0xFF00FF00);
    HICON released = gui::win32::test::makeColourIcon(16, 16, 0xFF00FF00);
    {
        P<CIcon> a = New<CIcon>(owned, true);
        P<CIcon> b = New<CIcon>(borrowed, false);
        P<CIcon> c = New<CIcon>(released, true);
        // The flag counts when the object dies, not when it is made, so this handle survives.
        c->setOwnsHandle(false);
        EXPECT_TRUE(a->ownsHandle());
        EXPECT_FALSE(c->ownsHandle());
        EXPECT_EQ(b->getHandle(), borrowed);
        EXPECT_NE(cast<IWin32Icon>(a), nullptr);
    }
    EXPECT_FALSE(isLiveIcon(owned));
    EXPECT_TRUE(isLiveIcon(borrowed));
    EXPECT_TRUE(isLiveIcon(released));
    DestroyIcon(borrowed);
    DestroyIcon(released);
}

}  // namespace
}  // namespace win32
}  // namespace kavu
