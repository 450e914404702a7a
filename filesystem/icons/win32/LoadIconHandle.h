// loadIconHandle: the icon handle of a URI that the icon factory does not read itself: module
// resources ("winModRes"), icon handles ("winHandle") and icon files named by a file URI.
#pragma once

#include <windows.h>

#include <cstdint>

#include "data/uri/IURI.h"

namespace kavu {
namespace win32 {

// Loads with LoadImageW at the given size and flags (LR_LOADFROMFILE is added for files); null
// when nothing can be loaded. A module authority or a handle path that is not a decimal number
// raises CParseError.
//
// owned (when given) says whether the caller may destroy the handle: true for a handle loaded
// without LR_SHARED and for the handle of a CWin32IconHandleURI object, which gives it up here;
// false for a shared handle, for a null one, and for the handle read from the text of any other
// "winHandle" URI, which belongs to whoever made it.
HICON loadIconHandle(IURI* uri, int width, int height, uint32_t loadFlags, bool* owned = nullptr);

}  // namespace win32
}  // namespace kavu
