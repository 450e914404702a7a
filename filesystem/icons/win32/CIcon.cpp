#include "filesystem/icons/win32/CIcon.h"

#include <cstdlib>

namespace kavu {
namespace win32 {

CIcon::CIcon(HICON handle, bool ownsHandle) : m_handle(handle), m_ownsHandle(ownsHandle) {}

CIcon::~CIcon() {
    // Nothing can be done about a handle that will not go.
    if (m_ownsHandle && m_handle)
        DestroyIcon(m_handle);
}

CSize CIcon::getSize() const {
    ICONINFO info = {};
    CSize size;
    if (!GetIconInfo(m_handle, &info))
        return size;
    BITMAP bitmap = {};
    if (info.hbmColor) {
        GetObjectW(info.hbmColor, sizeof(bitmap), &bitmap);
        size = CSize(std::abs(bitmap.bmWidth), std::abs(bitmap.bmHeight));
    } else if (info.hbmMask) {
        // A monochrome icon's mask holds the AND mask above the XOR mask.
        GetObjectW(info.hbmMask, sizeof(bitmap), &bitmap);
        size = CSize(std::abs(bitmap.bmWidth), std::abs(bitmap.bmHeight) / 2);
    }
    if (info.hbmColor)
        DeleteObject(info.hbmColor);
    if (info.hbmMask)
        DeleteObject(info.hbmMask);
    return size;
}

void CIcon::setOwnsHandle(bool owns) { m_ownsHandle = owns; }
bool CIcon::ownsHandle() const { return m_ownsHandle; }
HICON CIcon::getHandle() const { return m_handle; }

}  // namespace win32
}  // namespace kavu
