// Small edits of Windows path texts for the Windows file system's file operations, which hand literal
// paths to the kernel and to the shell.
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
// A name for a temporary file in the folder of path, unique for the process and the number, with
// the long-path prefix when the full path would be too long without it.
std::wstring temporaryPathBeside(const std::wstring& path, unsigned processId, unsigned number);

}  // namespace win32
}  // namespace kavu
