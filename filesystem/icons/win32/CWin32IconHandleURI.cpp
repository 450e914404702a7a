/*
 * Writes an icon handle into a URI's path as a decimal number and keeps the handle itself in a
 * scoped member. Giving the handle up empties that member but leaves the text as it was.
 */
#include "filesystem/icons/win32/CWin32IconHandleURI.h"

#include <cstdint>

#include "core/object/New.h"
#include "data/text/NumberConversion.h"

namespace kavu {
namespace win32 {

namespace {

String pathOfHandle(HICON handle) {
    // Windows handles have 32 significant bits, so the cast drops any sign extension:
    // 0xFFFFFFFF80010003 is written as 2147549187, not as a negative number.
    return String("/") + int64ToString(int64_t(uint32_t(reinterpret_cast<uintptr_t>(handle))));
}

}  // namespace

CWin32IconHandleURI::CWin32IconHandleURI(HICON handle)
    : CURI("winHandle", pathOfHandle(handle), null, null, null, null, null), m_handle(handle) {}

CWin32IconHandleURI::~CWin32IconHandleURI() = default;

void CWin32IconHandleURI::detachHandle() {
    m_handle.detach();
}

CScopedIcon CWin32IconHandleURI::takeHandle() {
    return CScopedIcon(m_handle.detach());
}

P<IURI> createIconHandleURI(HICON handle) {
    return New<CWin32IconHandleURI>(handle);
}

}  // namespace win32
}  // namespace kavu
