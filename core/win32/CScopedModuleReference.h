// A reference to the module whose code its holder runs, taken with GetModuleHandleExW. It is given
// up by a thread of its own once the releasing thread has ended, with FreeLibraryAndExitThread: when
// it is the last reference, neither thread returns into the unloaded code. Windows whose procedure
// lives in a library hold one while they live on a thread that may outlast the library's users.
#pragma once

#include <windows.h>

#include <new>

#include "core/win32/TScopedResource.h"

namespace kavu {
namespace win32 {

struct CScopedModuleReferenceTraits {
    using Type = HMODULE;
    static Type none() noexcept { return nullptr; }
    static bool isValid(Type value) noexcept { return value != nullptr; }

    struct Release {
        HMODULE module;
        HANDLE thread;
    };

    static DWORD WINAPI releaseAfterThread(void* data) {
        Release* release = static_cast<Release*>(data);
        const HMODULE module = release->module;
        WaitForSingleObject(release->thread, INFINITE);
        CloseHandle(release->thread);
        delete release;
        FreeLibraryAndExitThread(module, 0);
    }

    static void free(Type value) noexcept {
        HANDLE self = nullptr;
        if (!DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &self, SYNCHRONIZE, FALSE,
                             0))
            return;
        Release* release = new (std::nothrow) Release{value, self};
        HANDLE releaser = release ? CreateThread(nullptr, 0, &releaseAfterThread, release, 0, nullptr) : nullptr;
        if (releaser) {
            CloseHandle(releaser);
            return;
        }
        // The module then stays loaded for the process's life, which is safe.
        CloseHandle(self);
        delete release;
    }

    // A new reference to the module that holds this code; none when Windows gives none.
    static Type ofThisCode() noexcept {
        HMODULE module = nullptr;
        if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                                reinterpret_cast<LPCWSTR>(&CScopedModuleReferenceTraits::releaseAfterThread), &module))
            return nullptr;
        return module;
    }
};

using CScopedModuleReference = TScopedResource<CScopedModuleReferenceTraits>;

}  // namespace win32
}  // namespace kavu
