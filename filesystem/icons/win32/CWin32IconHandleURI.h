// The "winHandle" icon URI, "winHandle:/<handle in decimal>", that carries an icon handle and owns it
// until the icon loader hands the handle on to the first icon loaded from it; later loads copy the
// icon. The shell folders name the icons the shell gives them by such URIs.
#pragma once

#include <windows.h>

#include "core/object/P.h"
#include "core/win32/CScopedIcon.h"
#include "data/uri/CURI.h"
#include "data/uri/IURI.h"

namespace kavu {
namespace win32 {

class CWin32IconHandleURI : public CURI {
public:
    // Owns the handle from here on.
    explicit CWin32IconHandleURI(HICON handle);
    ~CWin32IconHandleURI() override;

    CWin32IconHandleURI(const CWin32IconHandleURI&) = delete;
    CWin32IconHandleURI& operator=(const CWin32IconHandleURI&) = delete;

    // Gives the handle up: destruction no longer destroys it. Copies made with clone are plain URIs
    // that never held it.
    void detachHandle();
    // The handle with its ownership, once: empty when it has been taken or detached before.
    CScopedIcon takeHandle();

private:
    CScopedIcon m_handle;
};

// A new handle URI that owns the handle.
P<IURI> createIconHandleURI(HICON handle);

}  // namespace win32
}  // namespace kavu
