// A GDI object of our own (font, bitmap, brush, pen, region), deleted with DeleteObject. It must not be
// selected into a device context when it goes: hold the selection in a CScopedSelectObject declared
// after it, so the selection is undone first.
#pragma once

#include <windows.h>

#include "core/win32/TScopedResource.h"

namespace kavu {
namespace win32 {

template <class T>
struct TScopedGdiObjectTraits {
    using Type = T;
    static Type none() noexcept { return nullptr; }
    static bool isValid(Type value) noexcept { return value != nullptr; }
    static void free(Type value) noexcept { DeleteObject(value); }
};

template <class T>
using TScopedGdiObject = TScopedResource<TScopedGdiObjectTraits<T>>;

}  // namespace win32
}  // namespace kavu
