// An icon or cursor handle that we made or loaded as our own (CreateIconIndirect, ExtractIconExW,
// LoadImageW without LR_SHARED), destroyed with DestroyIcon. Shared icons are borrowed and never go in
// here.
#pragma once

#include <windows.h>

#include "core/win32/TScopedResource.h"

namespace kavu {
namespace win32 {

struct CScopedIconTraits {
    using Type = HICON;
    static Type none() noexcept { return nullptr; }
    static bool isValid(Type value) noexcept { return value != nullptr; }
    static void free(Type value) noexcept { DestroyIcon(value); }
};

using CScopedIcon = TScopedResource<CScopedIconTraits>;

}  // namespace win32
}  // namespace kavu
