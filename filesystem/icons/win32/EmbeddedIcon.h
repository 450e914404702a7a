// The payload of "embeddedresourceicon" URIs: a picture of 32-bit pixels carried as unpadded base64
// text of its width, its row count and its rows. The icon factory writes and reads it here.
#pragma once

#include <windows.h>

#include "core/text/String.h"
#include "core/win32/CScopedIcon.h"

namespace kavu {
namespace win32 {

// The text for rows rows of |stride| bytes, row i at pixels + i * stride, exactly as the base64
// writer emits it (its closing NUL included). Raises CInvalidArgError for a null picture, a stride
// that is not a multiple of 4 and a picture without pixels, COutOfmemoryException for one whose
// text would not fit a string.
String encodeEmbeddedIcon(const void* pixels, int stride, int rows);

// A new icon of the picture in the text up to its first NUL. Width, row count and length are
// checked before anything is made: a text shorter than its header or its pixels, or one without
// pixels, raises CParseError; a bitmap or icon that Windows cannot make raises CError.
CScopedIcon createEmbeddedIcon(const String& text);

}  // namespace win32
}  // namespace kavu
