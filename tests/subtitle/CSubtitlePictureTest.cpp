/*
 * Checks the picture that exposes an image's pixels to a reader. It shares the image by reference
 * and copies nothing, so its data pointer is the image's own first row, and it refuses images it
 * could not present that way.
 */
#include "subtitle/CSubtitlePicture.h"

#include <gtest/gtest.h>

#include "core/errors/CInvalidArgError.h"
#include "core/object/New.h"
#include "gui/CRGBAImage.h"
#include "gui/CRGBAPixelFormat.h"

namespace subtitle {
namespace {

using kavu::New;
using kavu::P;
using kavu::gui::CRGBAImage;
using kavu::gui::CRGBAPixelFormat;

TEST(CSubtitlePicture, ShowsTheImageItHolds) {
    const CRGBAPixelFormat dib = CRGBAPixelFormat::dibLayout();
    P<CRGBAImage> image = New<CRGBAImage>(nullptr, kavu::CSize(7, 3), &dib, 0, false);
    const int before = image->getRefCount();
    P<ISubtitlePicture> picture = New<CSubtitlePicture>(image.get());
    EXPECT_EQ(image->getRefCount(), before + 1);
    EXPECT_EQ(picture->getWidth(), 7);
    EXPECT_EQ(picture->getHeight(), 3);
    EXPECT_EQ(picture->getStride(), 28);
    EXPECT_EQ(picture->getData(), image->getFirstRow());

    // The picture alone keeps the pixels alive.
    const uint8_t* data = picture->getData();
    // The last byte of the first row: 7 pixels of 4 bytes make a stride of 28.
    image->getFirstRow()[27] = 0x5A;
    image = nullptr;
    EXPECT_EQ(picture->getData(), data);
    EXPECT_EQ(picture->getData()[27], 0x5A);
    picture = nullptr;
}

TEST(CSubtitlePicture, RefusesWhatAHostCouldNotRead) {
    EXPECT_THROW(CSubtitlePicture(nullptr), kavu::CInvalidArgError);
    const CRGBAPixelFormat dib = CRGBAPixelFormat::dibLayout();
    // The stride of -16 is one row of 4 pixels, negated, so the rows run upwards in memory.
    P<CRGBAImage> bottomUp = New<CRGBAImage>(nullptr, kavu::CSize(4, 4), &dib, -16, false);
    EXPECT_THROW(New<CSubtitlePicture>(bottomUp.get()), kavu::CInvalidArgError);
    // The refused construction must not keep a reference to the image.
    EXPECT_EQ(bottomUp->getRefCount(), 1);
}

}  // namespace
}  // namespace subtitle
