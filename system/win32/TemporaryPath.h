// The temporary folder's Windows path as GetTempPathW answers it, behind the system object's
// getTempFolder, checked so that no text Windows could not use as a folder passes for one.
#pragma once

#include <windows.h>

#include "core/text/String.h"

namespace kavu {
namespace win32 {

using GetTempPathFunction = DWORD(WINAPI*)(DWORD size, LPWSTR buffer);

// The path, read again into a larger buffer while it does not fit. A path that holds U+0000 (a length
// that counts past the text) or nothing but blanks and separators, and a call that fails without an
// error code (Windows' answer to a blank TMP), raise CError naming the problem; another failure
// raises the system's error.
String readTemporaryPath(GetTempPathFunction getTempPath);

}  // namespace win32
}  // namespace kavu
