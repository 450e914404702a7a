/*
 * Steps through the rows of a rectangle by index and hands out pointers into the image's memory.
 * The index starts at -1, before the first line, so nextLine or skipLines has to move it before
 * getLine gives anything but null. The first row and stride are copied at construction, so
 * flipping the image later does not change a running scan.
 */
#include "gui/CRGBAImageScan.h"

#include <cstddef>

#include "core/errors/CInvalidArgError.h"
#include "core/text/String.h"

namespace kavu {
namespace gui {

CRGBAImageScan::CRGBAImageScan(IRGBAImage* image, const CRect* rect, bool /*flag*/)
    : m_image(image), m_bytesPerPixel(0), m_top(nullptr), m_lineIndex(-1), m_lineSize(0), m_stride(0) {
    if (!image)
        throw CInvalidArgError(String("image is null"), String("CRGBAImageScan::CRGBAImageScan"), nullptr,
                               &typeid(CRGBAImageScan));
    m_format.assign(image->getRGBAPixelFormat());
    CSize size = image->getSize();
    CRect whole(0, 0, size.width, size.height);
    m_rect = rect ? rect->intersect(whole) : whole;
    int bytesPerPixel = m_format.getBytesPerPixel();
    m_bytesPerPixel = bytesPerPixel > 0 ? bytesPerPixel : 0;
    m_lineSize = m_rect.width * m_bytesPerPixel;
    m_stride = image->getStride();
    const uint8_t* firstRow = image->getFirstRow();
    // An empty rectangle or an image without pixels leaves m_top null, and getLine for plane 0
    // then returns null.
    if (firstRow && m_rect.width > 0 && m_rect.height > 0)
        m_top = firstRow + (ptrdiff_t)m_rect.x * m_bytesPerPixel + (ptrdiff_t)m_stride * m_rect.y;
}

CRect CRGBAImageScan::getRect() const {
    return m_rect;
}

P<IPixelFormat> CRGBAImageScan::getPixelFormat() const {
    return P<IPixelFormat>(const_cast<CRGBAPixelFormat*>(&m_format));
}

const uint8_t* CRGBAImageScan::getLine(int plane) {
    if (plane != 0)
        throw CInvalidArgError(null, null);
    if (m_lineIndex < 0 || !m_top)
        return nullptr;
    return m_top + (ptrdiff_t)m_stride * m_lineIndex;
}

int CRGBAImageScan::getLineSize(int plane) const {
    if (plane != 0)
        throw CInvalidArgError(null, null);
    return m_lineSize;
}

int CRGBAImageScan::getLineIndex() const {
    return m_lineIndex;
}

bool CRGBAImageScan::nextLine() {
    if (m_lineIndex + 1 >= m_rect.height)
        return false;
    ++m_lineIndex;
    return true;
}

int CRGBAImageScan::skipLines(int n) {
    if (n < 0)
        n = 0;
    if ((long long)m_lineIndex + n >= m_rect.height)
        n = m_rect.height - m_lineIndex - 1;
    if (n < 0)
        n = 0;
    m_lineIndex += n;
    return n;
}

void CRGBAImageScan::reset() {
    m_lineIndex = -1;
}

}  // namespace gui
}  // namespace kavu
