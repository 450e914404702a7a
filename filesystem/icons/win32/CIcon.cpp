#include "filesystem/icons/win32/CIcon.h"

#include <cstdlib>
#include <utility>

#include "core/win32/TScopedGdiObject.h"

namespace kavu {
namespace win32 {

CIcon::CIcon(HICON handle, bool ownsHandle) : m_handle(handle), m_ownsHandle(ownsHandle) {}

CIcon::CIcon(CScopedIcon handle) : m_handle(std::move(handle)), m_ownsHandle(true) {}

CIcon::~CIcon() {
    // A borrowed handle stays with its owner.
    if (!m_ownsHandle)
        m_handle.detach();
}

CSize CIcon::getSize() const {
    ICONINFO info = {};
    if (!GetIconInfo(m_handle.get(), &info))
        return CSize();
    // GetIconInfo makes copies of both bitmaps for the caller.
    TScopedGdiObject<HBITMAP> colour(info.hbmColor);
    TScopedGdiObject<HBITMAP> mask(info.hbmMask);
    BITMAP bitmap = {};
    if (colour) {
        GetObjectW(colour.get(), sizeof(bitmap), &bitmap);
        return CSize(std::abs(bitmap.bmWidth), std::abs(bitmap.bmHeight));
    }
    if (mask) {
        // A monochrome icon's mask holds the AND mask above the XOR mask.
        GetObjectW(mask.get(), sizeof(bitmap), &bitmap);
        return CSize(std::abs(bitmap.bmWidth), std::abs(bitmap.bmHeight) / 2);
    }
    return CSize();
}

void CIcon::setOwnsHandle(bool owns) {
    m_ownsHandle = owns;
}
bool CIcon::ownsHandle() const {
    return m_ownsHandle;
}
HICON CIcon::getHandle() const {
    return m_handle.get();
}

}  // namespace win32
}  // namespace kavu
