/*
 * Checks the text and the ownership of a URI that carries an HICON. The handle's number becomes
 * the path, and the object destroys the icon at its end unless detachHandle was called first. The
 * tests therefore detach handles that are mere numbers or must outlive their URI.
 */
#include "filesystem/icons/win32/CWin32IconHandleURI.h"

#include <gtest/gtest.h>

#include <windows.h>

#include "core/object/Cast.h"
#include "core/object/New.h"
#include "tests/gui/win32/GdiTestSupport.h"

namespace kavu {
namespace win32 {
namespace {

using gui::win32::test::isLiveIcon;

TEST(CWin32IconHandleURI, NamesTheHandleInDecimal) {
    P<CWin32IconHandleURI> uri = New<CWin32IconHandleURI>(reinterpret_cast<HICON>(65578));
    // The number is made up, so the URI must not try to destroy it as an icon.
    uri->detachHandle();
    EXPECT_TRUE(uri->toString() == String("winHandle:/65578"));
    EXPECT_TRUE(uri->getScheme() == String("winHandle"));
    EXPECT_TRUE(uri->getPath() == String("/65578"));
    EXPECT_FALSE(uri->hasHost());
    EXPECT_FALSE(uri->hasPort());
    EXPECT_FALSE(uri->hasQuery());
    EXPECT_FALSE(uri->hasFragment());

    // The top bit is set: read as signed 32-bit this would print -19088744.
    P<CWin32IconHandleURI> high = New<CWin32IconHandleURI>(reinterpret_cast<HICON>(uintptr_t(0xFEDCBA98u)));
    high->detachHandle();
    EXPECT_TRUE(high->toString() == String("winHandle:/4275878552")) << "unsigned 32-bit";
}

TEST(CWin32IconHandleURI, OwnsItsHandleUntilDetached) {
    HICON owned = gui::win32::test::makeColourIcon(16, 16, 0xFF0000FF);
    HICON detached = gui::win32::test::makeColourIcon(16, 16, 0xFF0000FF);
    {
        P<IURI> first = createIconHandleURI(owned);
        P<IURI> second = createIconHandleURI(detached);
        ASSERT_NE(cast<CWin32IconHandleURI>(second), nullptr);
        cast<CWin32IconHandleURI>(second)->detachHandle();

        // A copy is a plain URI that never held the handle.
        P<IURI> copy = first->clone();
        EXPECT_EQ(cast<CWin32IconHandleURI>(copy), nullptr);
        EXPECT_TRUE(copy->toString() == first->toString());
        // Dropped while first still holds the icon, so the next check shows that the clone's end
        // leaves it alive.
        copy.release();
        EXPECT_TRUE(isLiveIcon(owned));
    }
    EXPECT_FALSE(isLiveIcon(owned));
    EXPECT_TRUE(isLiveIcon(detached));
    DestroyIcon(detached);
}

}  // namespace
}  // namespace win32
}  // namespace kavu
