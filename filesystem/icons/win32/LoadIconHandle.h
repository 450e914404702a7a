// loadIconHandle: the icon handle of a URI that the icon factory does not read itself: module
// resources ("winModRes"), icon handles ("winHandle") and icon files named by a file URI.
#pragma once

#include <windows.h>

#include <cstdint>

#include "core/win32/CScopedIcon.h"
#include "data/uri/IURI.h"

namespace kavu {
namespace win32 {

// Loads with LoadImageW at the given size and flags (LR_LOADFROMFILE is added for files); empty
// when nothing can be loaded. A module authority or a handle path that is not a decimal number
// raises CParseError.
//
// The handle is always the caller's own, so destroying it never takes an icon from anyone else:
// LR_SHARED is left out of the flags (a shared handle is the system's to keep, and icons read from
// files are not meant to be shared: Wine makes a new one for each such load, which nobody destroys).
// A CWin32IconHandleURI object hands over its own handle the first time; any other "winHandle" URI,
// and that object once it has given its handle away, gives a copy of the icon that the number names.
CScopedIcon loadIconHandle(IURI* uri, int width, int height, uint32_t loadFlags);

}  // namespace win32
}  // namespace kavu
