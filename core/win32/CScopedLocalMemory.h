// Memory that Windows allocated for us with LocalAlloc (FormatMessageW's FORMAT_MESSAGE_ALLOCATE_BUFFER,
// CommandLineToArgvW), freed with LocalFree.
#pragma once

#include <windows.h>

#include "core/win32/TScopedResource.h"

namespace kavu {
namespace win32 {

struct CScopedLocalMemoryTraits {
    using Type = HLOCAL;
    static Type none() noexcept { return nullptr; }
    static bool isValid(Type value) noexcept { return value != nullptr; }
    static void free(Type value) noexcept { LocalFree(value); }
};

using CScopedLocalMemory = TScopedResource<CScopedLocalMemoryTraits>;

}  // namespace win32
}  // namespace kavu
