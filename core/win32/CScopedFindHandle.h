// A search handle of FindFirstFileW, FindFirstFileExW or FindFirstVolumeW, closed with the matching
// close call. INVALID_HANDLE_VALUE means "none".
#pragma once

#include <windows.h>

#include "core/win32/TScopedResource.h"

namespace kavu {
namespace win32 {

struct CScopedFindHandleTraits {
    using Type = HANDLE;
    static Type none() noexcept { return INVALID_HANDLE_VALUE; }
    static bool isValid(Type value) noexcept { return value != nullptr && value != INVALID_HANDLE_VALUE; }
    static void free(Type value) noexcept { FindClose(value); }
};

struct CScopedFindVolumeHandleTraits : CScopedFindHandleTraits {
    static void free(Type value) noexcept { FindVolumeClose(value); }
};

using CScopedFindHandle = TScopedResource<CScopedFindHandleTraits>;
using CScopedFindVolumeHandle = TScopedResource<CScopedFindVolumeHandleTraits>;

}  // namespace win32
}  // namespace kavu
