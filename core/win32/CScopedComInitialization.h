// COM initialised on this thread by CoInitializeEx, held as the result it gave and undone with one
// CoUninitialize. Every success (S_OK, and S_FALSE when COM was already initialised here) takes a
// count that needs undoing; a failure (RPC_E_CHANGED_MODE) took none. It belongs to the thread that
// made it: do not hand it to another thread.
#pragma once

#include <windows.h>
#include <objbase.h>

#include "core/win32/TScopedResource.h"

namespace kavu {
namespace win32 {

struct CScopedComInitializationTraits {
    using Type = HRESULT;
    static Type none() noexcept { return CO_E_NOTINITIALIZED; }
    static bool isValid(Type value) noexcept { return SUCCEEDED(value); }
    static void free(Type) noexcept { CoUninitialize(); }
};

using CScopedComInitialization = TScopedResource<CScopedComInitializationTraits>;

}  // namespace win32
}  // namespace kavu
