// A GDI bitmap handle held by an object, so that whatever holds the object keeps the bitmap's pixels.
#pragma once

#include <windows.h>

#include "core/object/IBase.h"

namespace kavu {
namespace gui {
namespace win32 {

// The order of these operations is part of the layout.
class IWin32Bitmap : public virtual IBase {
public:
    virtual HBITMAP getBitmap() const = 0;
};

}  // namespace win32
}  // namespace gui
}  // namespace kavu
