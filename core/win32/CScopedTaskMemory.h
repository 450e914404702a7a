// Memory from the shell's and COM's task allocator (CoTaskMemAlloc, SHGetMalloc): item id lists that
// the shell hands out, StrRet texts, display names. Freed with CoTaskMemFree, the same allocator.
#pragma once

#include <windows.h>
#include <objbase.h>
#include <shtypes.h>

#include "core/win32/TScopedResource.h"

namespace kavu {
namespace win32 {

template <class T>
struct TScopedTaskMemoryTraits {
    using Type = T*;
    static Type none() noexcept { return nullptr; }
    static bool isValid(Type value) noexcept { return value != nullptr; }
    static void free(Type value) noexcept { CoTaskMemFree(value); }
};

template <class T>
using TScopedTaskMemory = TScopedResource<TScopedTaskMemoryTraits<T>>;

// An item id list of the shell allocator.
using CScopedItemIDList = TScopedTaskMemory<ITEMIDLIST>;
// A wide text of the task allocator (IShellFolder display names, SHStrDupW).
using CScopedTaskString = TScopedTaskMemory<wchar_t>;

}  // namespace win32
}  // namespace kavu
