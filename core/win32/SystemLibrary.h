// loadSystemLibrary: a DLL of Windows loaded by its file name from the system folder only. Inside a
// host process a DLL of that name planted in the host's folder or the current folder would be found
// first by a load of the bare name; every DLL the framework loads at run time goes through here.
#pragma once

#include "core/win32/CScopedModule.h"

namespace kavu {
namespace win32 {

// The DLL of fileName (a bare file name such as "setupapi.dll") in the system folder: loaded with
// LOAD_LIBRARY_SEARCH_SYSTEM32 where the system knows that flag (Windows 8 on, and Vista and 7 with
// update KB2533623: those that have AddDllDirectory), otherwise by its full path. Empty when the
// system folder has no such DLL or the name holds a path.
CScopedModule loadSystemLibrary(const wchar_t* fileName);

// The road for systems without the flag, on its own for tests: the full path under
// GetSystemDirectoryW, whose dependencies are then looked for beside it first.
CScopedModule loadSystemLibraryByPath(const wchar_t* fileName);

}  // namespace win32
}  // namespace kavu
