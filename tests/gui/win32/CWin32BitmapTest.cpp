/*
 * Checks that CWin32Bitmap takes over an HBITMAP, hands out the same handle and deletes it at the
 * end of its life, while the image methods called on it throw.
 */
#include "gui/win32/CWin32Bitmap.h"

#include <gtest/gtest.h>

#include <windows.h>

#include "core/errors/CException.h"
#include "core/object/New.h"
#include "tests/support/StringText.h"

namespace kavu {
namespace gui {
namespace win32 {
namespace {

TEST(CWin32Bitmap, OwnsTheBitmapAndIsNoReadableImage) {
    HBITMAP handle = CreateBitmap(4, 4, 1, 32, nullptr);
    ASSERT_NE(handle, nullptr);
    {
        P<CWin32Bitmap> bitmap = New<CWin32Bitmap>(handle);
        EXPECT_EQ(bitmap->getBitmap(), handle);
        // Caught by hand so that the message can be compared; the calls further down check only
        // the exception's type.
        try {
            bitmap->getSize();
            ADD_FAILURE() << "no error";
        } catch (const CException& error) {
            EXPECT_EQ(error.getDescription(), String("Not implemented"));
        }
        EXPECT_THROW(bitmap->isOpaque(), CException);
        EXPECT_THROW(bitmap->getPixelFormat(), CException);
        EXPECT_THROW(bitmap->createScan(nullptr, nullptr, false, nullptr), CException);
        EXPECT_THROW(bitmap->createScanOrThrow(nullptr, nullptr, false, nullptr), CException);
        EXPECT_THROW(bitmap->setBufferOwner(nullptr), CException);
        EXPECT_THROW(bitmap->getBufferOwner(), CException);
        EXPECT_THROW(bitmap->setLinkedObject(nullptr), CException);
        EXPECT_THROW(bitmap->getLinkedObject(), CException);
        // The throwing calls must leave the bitmap alive; it goes only when the last reference
        // does, at the end of this block.
        EXPECT_EQ(GetObjectType(handle), DWORD(OBJ_BITMAP));
    }
    EXPECT_EQ(GetObjectType(handle), 0u);
}

}  // namespace
}  // namespace win32
}  // namespace gui
}  // namespace kavu
