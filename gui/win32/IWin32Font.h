// A font with its GDI handle: the drawing contexts select the handle into their device contexts.
#pragma once

#include <windows.h>

#include "gui/IFont.h"

namespace kavu {
namespace gui {
namespace win32 {

// The order of these operations is part of the layout.
class IWin32Font : public IFont {
public:
    // Valid while the font lives.
    virtual HFONT getFont() const = 0;
};

}  // namespace win32
}  // namespace gui
}  // namespace kavu
