// A module loaded with LoadLibraryW or LoadLibraryExW, freed with FreeLibrary. A module handle that
// GetModuleHandleW gave is borrowed and never goes in here.
#pragma once

#include <windows.h>

#include "core/win32/TScopedResource.h"

namespace kavu {
namespace win32 {

struct CScopedModuleTraits {
    using Type = HMODULE;
    static Type none() noexcept { return nullptr; }
    static bool isValid(Type value) noexcept { return value != nullptr; }
    static void free(Type value) noexcept { FreeLibrary(value); }
};

using CScopedModule = TScopedResource<CScopedModuleTraits>;

}  // namespace win32
}  // namespace kavu
