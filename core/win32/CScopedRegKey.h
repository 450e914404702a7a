// An open registry key, closed with RegCloseKey. The predefined root keys are never closed: they are
// not ours to close.
#pragma once

#include <windows.h>

#include <cstdint>

#include "core/win32/TScopedResource.h"

namespace kavu {
namespace win32 {

struct CScopedRegKeyTraits {
    using Type = HKEY;
    static Type none() noexcept { return nullptr; }
    static bool isValid(Type value) noexcept {
        // The predefined keys are the handle values 0x80000000 to 0x800000FF.
        const uintptr_t bits = reinterpret_cast<uintptr_t>(value);
        return value != nullptr && (bits & 0xFFFFFF00u) != 0x80000000u;
    }
    static void free(Type value) noexcept { RegCloseKey(value); }
};

using CScopedRegKey = TScopedResource<CScopedRegKeyTraits>;

}  // namespace win32
}  // namespace kavu
