/*
 * Builds the localised error for a failed GDI object and returns it, leaving the throw to the
 * caller.
 */
#include "gui/win32/GdiObjectError.h"

#include "core/errors/Localize.h"

namespace kavu {
namespace gui {
namespace win32 {

CError gdiObjectError(const char* type) {
    return CError(localize("kavu.gui.win32.ErrorCreateGDIObject", "Error creating a GDI object of type '%TYPE%'.")
                      .replace("%TYPE%", type));
}

}  // namespace win32
}  // namespace gui
}  // namespace kavu
