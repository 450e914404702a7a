// A GDI object selected into a device context for a scope: selectObject selects it, and the scope
// object selects back what it replaced, into the DC its traits carry. Declare it after the scope
// objects that own the DC and the object, so it is undone before either goes.
#pragma once

#include <windows.h>

#include "core/win32/TScopedResource.h"

namespace kavu {
namespace win32 {

class CScopedSelectObjectTraits {
public:
    // What the selection replaced.
    using Type = HGDIOBJ;

    CScopedSelectObjectTraits(HDC dc = nullptr) noexcept : m_dc(dc) {}

    static Type none() noexcept { return nullptr; }
    static bool isValid(Type value) noexcept { return value != nullptr && value != HGDI_ERROR; }
    void free(Type value) const noexcept { SelectObject(m_dc, value); }

private:
    HDC m_dc;
};

// get() is what the selection replaced; reset() selects it back now; detach() forgets the selection
// without undoing it, for an owner that undoes it itself later.
using CScopedSelectObject = TScopedResource<CScopedSelectObjectTraits>;

// Selects the object into the DC; holds nothing when either is null or GDI refuses the selection.
inline CScopedSelectObject selectObject(HDC dc, HGDIOBJ object) noexcept {
    if (!dc || !object)
        return CScopedSelectObject();
    return CScopedSelectObject(SelectObject(dc, object), dc);
}

}  // namespace win32
}  // namespace kavu
