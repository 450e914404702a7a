// A kernel handle (file, event, mutex, thread, process, mapping) closed with CloseHandle. Both NULL and
// INVALID_HANDLE_VALUE mean "none", since the kernel's calls return either one on failure.
#pragma once

#include <windows.h>

#include "core/win32/TScopedResource.h"

namespace kavu {
namespace win32 {

struct CScopedHandleTraits {
    using Type = HANDLE;
    static Type none() noexcept { return nullptr; }
    static bool isValid(Type value) noexcept { return value != nullptr && value != INVALID_HANDLE_VALUE; }
    static void free(Type value) noexcept { CloseHandle(value); }
};

using CScopedHandle = TScopedResource<CScopedHandleTraits>;

}  // namespace win32
}  // namespace kavu
