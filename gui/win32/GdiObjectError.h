// The error of a GDI object that could not be made (a memory device context, a DIB section): the
// drawing contexts raise it when a drawing surface or a working buffer cannot be created.
#pragma once

#include "core/errors/CError.h"

namespace kavu {
namespace gui {
namespace win32 {

// "Error creating a GDI object of type '<type>'.", localised, with the default title.
CError gdiObjectError(const char* type);

}  // namespace win32
}  // namespace gui
}  // namespace kavu
