// Edits of Windows path texts for the file operations that hand literal paths to the kernel and to
// the shell: the Windows file system, the file system manager's copies, the system object's moves and
// the store saves. longPathOf gives the "\\?\" form that names an entry exactly as it is spelled.
#pragma once

#include <string>

#include "core/text/String.h"

namespace kavu {
namespace win32 {

// The text as UTF-16 (wideNameOf); the null string gives an empty text, and one holding U+0000
// CInvalidArgError: Windows would end the path at it.
std::wstring wideOf(const String& text);
// Without its final "\" and "/" characters, except the one of a drive root ("C:\" stays).
std::wstring withoutTrailingSeparators(const std::wstring& path);
// Without the long-path prefix, which the shell does not read: "\\?\C:\x" gives "C:\x", "\\?\UNC\s\x"
// gives "\\s\x".
std::wstring withoutLongPathPrefix(const std::wstring& path);
// True when the path, its long-path prefix aside, holds "*" or "?".
bool hasWildcard(const std::wstring& path);
// The full path in the "\\?\" form ("\\?\C:\..." or "\\?\UNC\server\share\..."), which Windows reads
// literally: "/" becomes "\", empty and "." segments go, ".." takes the segment before it (never the
// drive or share), and every other segment stays as written, trailing dots and blanks included, so
// "report." names the entry "report." and not "report". A relative path is resolved against the
// current folder first (the empty path when that is neither a drive's nor a network path). A trailing separator stays.
// Paths already in a "\\?\" or "\\.\" form are returned as they are; the empty path gives the empty path.
std::wstring longPathOf(const std::wstring& path);
// The length of the root of a long path: "\\?\C:\" or "\\?\UNC\server\share\"; 0 when it has none.
size_t longPathRootLength(const std::wstring& longPath);
// The folder that holds the entry a long path names, with its trailing separator ("\\?\C:\a\b" gives
// "\\?\C:\a\"); the empty path for a root or a path without a root.
std::wstring parentOfLongPath(const std::wstring& longPath);
// The entry's own name, the last segment without separators.
std::wstring lastSegmentOf(const std::wstring& path);
// A name for a temporary file in the folder of path, unique for the process and the number, with
// the long-path prefix when the full path would be too long without it. The suffix is the name's
// ending (".tmp" for what may be swept, ".old" for an old entry set aside).
std::wstring temporaryPathBeside(const std::wstring& path, unsigned processId, unsigned number,
                                 const wchar_t* suffix = L".tmp");

}  // namespace win32
}  // namespace kavu
