// A device-information set of SetupDiGetClassDevsW, destroyed with SetupDiDestroyDeviceInfoList. setupapi
// is loaded at run time, so the set is held together with the destroy function looked up there.
#pragma once

#include <windows.h>

#include "core/win32/TScopedResource.h"

namespace kavu {
namespace win32 {

class CScopedDevInfoListTraits {
public:
    using Type = void*;  // HDEVINFO
    using DestroyFunction = BOOL(WINAPI*)(Type);

    // Without a function nothing is destroyed.
    CScopedDevInfoListTraits(DestroyFunction destroy = nullptr) noexcept : m_destroy(destroy) {}

    // INVALID_HANDLE_VALUE, as SetupDiGetClassDevsW fails, holds nothing.
    static Type none() noexcept { return INVALID_HANDLE_VALUE; }
    static bool isValid(Type value) noexcept { return value != INVALID_HANDLE_VALUE && value != nullptr; }
    void free(Type value) const noexcept {
        if (m_destroy)
            m_destroy(value);
    }

private:
    DestroyFunction m_destroy;
};

// Made as CScopedDevInfoList(set, destroy).
using CScopedDevInfoList = TScopedResource<CScopedDevInfoListTraits>;

}  // namespace win32
}  // namespace kavu
