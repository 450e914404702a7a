// An icon over a Windows icon handle, destroying the handle at the end only when it owns it. The
// icon loader hands out owned handles for what the framework creates and borrowed ones otherwise.
#pragma once

#include <windows.h>

#include "core/object/CObject.h"
#include "core/win32/CScopedIcon.h"
#include "filesystem/icons/win32/IWin32Icon.h"

namespace kavu {
namespace win32 {

class CIcon : public CObject, public virtual IWin32Icon {
public:
    CIcon(HICON handle, bool ownsHandle);
    ~CIcon() override;

    CIcon(const CIcon&) = delete;
    CIcon& operator=(const CIcon&) = delete;

    // The size of the icon's image; (0, 0) for an invalid handle.
    CSize getSize() const override;
    void setOwnsHandle(bool owns) override;
    bool ownsHandle() const override;
    HICON getHandle() const override;

private:
    // Held whether owned or not; destruction gives a borrowed handle back instead of destroying it.
    CScopedIcon m_handle;
    bool m_ownsHandle;
};

}  // namespace win32
}  // namespace kavu
