// Dot-segment removal and segment splitting of URI paths, for CURI. A path is worked on as code
// points, either decoded or raw (escapes still in place): a raw path reads "%2E" as "." and "%5C" and
// "%2F" as separators, as its decoded form does, so that parts read from the raw path agree with it.
#pragma once

#include <cstddef>
#include <string>

namespace kavu {
namespace uriPath {

using Text = std::u32string;

enum class Form { kDecoded, kRaw };

// Removes "." segments, then each ".." with the segment before it, left to right. A ".." at the
// start, right after a leading separator, or after a kept ".." has nothing to remove and stays. With
// onDrive (the path of a "file" URI) a ".." right behind a drive segment ("C:" first, or right after a
// leading separator) is dropped by itself: Windows reads "C:\..\x" as "C:\x".
Text removeDotSegments(const Text& path, Form form, bool onDrive);

// The offset of the last separator that ends at or before end, with its length; npos when none.
size_t lastSeparator(const Text& path, size_t end, Form form, size_t* length);

}  // namespace uriPath
}  // namespace kavu
