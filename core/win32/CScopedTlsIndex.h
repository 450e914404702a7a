// A thread-local storage index from TlsAlloc, freed with TlsFree. TLS_OUT_OF_INDEXES, what TlsAlloc
// returns when the process has none left, means "none".
#pragma once

#include <windows.h>

#include "core/win32/TScopedResource.h"

namespace kavu {
namespace win32 {

struct CScopedTlsIndexTraits {
    using Type = DWORD;
    static Type none() noexcept { return TLS_OUT_OF_INDEXES; }
    static bool isValid(Type value) noexcept { return value != TLS_OUT_OF_INDEXES; }
    static void free(Type value) noexcept { TlsFree(value); }
};

using CScopedTlsIndex = TScopedResource<CScopedTlsIndexTraits>;

}  // namespace win32
}  // namespace kavu
