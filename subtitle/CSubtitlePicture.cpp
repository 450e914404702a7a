/*
 * Presents an image as a subtitle picture by forwarding the size, stride and pixel queries to it.
 * The constructor refuses unusable images, so the getters use m_image without testing it.
 */
#include "subtitle/CSubtitlePicture.h"

#include <typeinfo>

#include "core/errors/CInvalidArgError.h"
#include "core/text/String.h"

namespace subtitle {

// The error names the class, not the half-built object, which must not be referenced by it.
CSubtitlePicture::CSubtitlePicture(kavu::gui::IRGBAImage* image) : m_image(image) {
    if (!image)
        throw kavu::CInvalidArgError(kavu::String("image"), kavu::String("CSubtitlePicture::CSubtitlePicture"), nullptr,
                                     &typeid(CSubtitlePicture));
    // Must follow the null check, since it calls through image; a bottom-up image, say stride
    // -2560 for 640 pixels, is refused.
    if (image->getStride() < 0)
        throw kavu::CInvalidArgError(kavu::String("image stride"), kavu::String("CSubtitlePicture::CSubtitlePicture"),
                                     nullptr, &typeid(CSubtitlePicture));
}

CSubtitlePicture::~CSubtitlePicture() = default;

int CSubtitlePicture::getWidth() const {
    return m_image->getSize().width;
}

int CSubtitlePicture::getHeight() const {
    return m_image->getSize().height;
}

const uint8_t* CSubtitlePicture::getData() const {
    // Through a pointer to const, the call below uses getFirstRow's const form.
    const kavu::gui::IRGBAImage* image = m_image.get();
    return image->getFirstRow();
}

int CSubtitlePicture::getStride() const {
    return m_image->getStride();
}

}  // namespace subtitle
