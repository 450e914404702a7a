// Makers of the icon URIs that shell folders and file types name their icons by: an index into the
// system's small image list ("winsysicon") and an icon in a file ("iconfile").
#pragma once

#include "core/object/P.h"
#include "core/text/String.h"
#include "data/uri/IURI.h"

namespace kavu {
namespace win32 {

// "winsysicon:<index>".
P<IURI> createSystemIconURI(int index);

// "iconfile" with the host and path of the file's "file" URI and the index as fragment; an index of
// -1 stands for the file's own icon.
P<IURI> createIconFileURI(const String& windowsPath, int index);

}  // namespace win32
}  // namespace kavu
