// A handle of the service control manager or of one service, closed with CloseServiceHandle.
#pragma once

#include <windows.h>
#include <winsvc.h>

#include "core/win32/TScopedResource.h"

namespace kavu {
namespace win32 {

struct CScopedServiceHandleTraits {
    using Type = SC_HANDLE;
    static Type none() noexcept { return nullptr; }
    static bool isValid(Type value) noexcept { return value != nullptr; }
    static void free(Type value) noexcept { CloseServiceHandle(value); }
};

using CScopedServiceHandle = TScopedResource<CScopedServiceHandleTraits>;

}  // namespace win32
}  // namespace kavu
