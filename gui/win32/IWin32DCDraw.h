// A drawing context over a GDI device context, which callers may draw into with GDI themselves.
#pragma once

#include <windows.h>

#include "gui/IDraw.h"

namespace kavu {
namespace gui {
namespace win32 {

// The order of these operations is part of the layout.
class IWin32DCDraw : public virtual IDraw {
public:
    virtual HDC getDC() const = 0;
};

}  // namespace win32
}  // namespace gui
}  // namespace kavu
