// CSubtitlePicture: a subtitle picture over an RGBA image whose bytes already stand in the host's order
// (red, green, blue, alpha), whatever channel layout the image itself declares. It holds the image, and
// through it the image's pixel memory (for a DIB, the bitmap that owns the bits).
#pragma once

#include <cstdint>

#include "core/object/CObject.h"
#include "core/object/P.h"
#include "gui/IRGBAImage.h"
#include "subtitle/ISubtitlePicture.h"

namespace subtitle {

class CSubtitlePicture : public virtual ISubtitlePicture, public kavu::CObject {
public:
    // Takes a reference to the image. Raises CInvalidArgError for a null image or one whose rows do
    // not run top-down: the host is promised a positive stride.
    explicit CSubtitlePicture(kavu::gui::IRGBAImage* image);
    ~CSubtitlePicture() override;

    CSubtitlePicture(const CSubtitlePicture&) = delete;
    CSubtitlePicture& operator=(const CSubtitlePicture&) = delete;

    int getWidth() const override;
    int getHeight() const override;
    const uint8_t* getData() const override;
    int getStride() const override;

private:
    kavu::P<kavu::gui::IRGBAImage> m_image;
};

}  // namespace subtitle
