// A memory device context of CreateCompatibleDC (or any DC made with CreateDCW), deleted with DeleteDC.
#pragma once

#include <windows.h>

#include "core/win32/TScopedResource.h"

namespace kavu {
namespace win32 {

struct CScopedMemoryDCTraits {
    using Type = HDC;
    static Type none() noexcept { return nullptr; }
    static bool isValid(Type value) noexcept { return value != nullptr; }
    static void free(Type value) noexcept { DeleteDC(value); }
};

using CScopedMemoryDC = TScopedResource<CScopedMemoryDCTraits>;

}  // namespace win32
}  // namespace kavu
