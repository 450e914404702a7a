// Tests for junctions and symbolic links on a disk, which recursive deletes and copies must never walk
// into.
#pragma once

#include <string>

#include "data/uri/IURI.h"

namespace kavu {
namespace win32 {

// True when the entry at the literal path is a reparse point (a junction or a symbolic link). The
// search record tells, where GetFileAttributesW may read the attributes of the link's target.
bool isLinkPath(const std::wstring& path);
// The same for a "file" URI; false for every other URI.
bool isLinkURI(IURI* uri);

}  // namespace win32
}  // namespace kavu
