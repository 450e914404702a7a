// An icon over a Windows icon handle, destroying the handle at the end only when it owns it. The
// icon factory makes every icon from a handle of its own, which the icon then owns.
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
    // Owns the handle: nothing can come between the handle's owner and the icon that takes it over.
    explicit CIcon(CScopedIcon handle);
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
