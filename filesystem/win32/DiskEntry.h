// What the disk file object and the disk folder cursor share: reading a find record's attribute word
// and size, and writing a disk entry's attribute bits and creation time.
#pragma once

#include <windows.h>

#include <cstdint>

#include "data/uri/IURI.h"

namespace kavu {
namespace win32 {

inline bool isFolderWord(DWORD attributes) {
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Hidden in bit 0, read-only in bit 1 (IFileObject::kHidden, kReadOnly).
int attributeBitsOf(DWORD attributes);

inline int64_t sizeOf(DWORD high, DWORD low) {
    return static_cast<int64_t>((static_cast<uint64_t>(high) << 32) | low);
}

// Writes both attribute bits to the entry the URI names, keeping every other attribute it has on the
// disk, and returns the new attribute word. Failures raise the system error without a URI.
DWORD writeAttributeBits(IURI* uri, int bits);

// Writes the creation time alone and returns it as written. Failures raise the system error without
// a URI; a folder cannot be opened this way, so it raises too.
FILETIME writeCreationTime(IURI* uri, int64_t microseconds);

}  // namespace win32
}  // namespace kavu
