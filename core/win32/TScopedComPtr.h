// A COM interface pointer that holds one reference and releases it once. receiveVoid() serves the
// out-parameters of QueryInterface, BindToObject and CoCreateInstance.
#pragma once

#include <windows.h>
#include <unknwn.h>

#include "core/win32/TScopedResource.h"

namespace kavu {
namespace win32 {

template <class I>
struct TScopedComPtrTraits {
    using Type = I*;
    static Type none() noexcept { return nullptr; }
    static bool isValid(Type value) noexcept { return value != nullptr; }
    static void free(Type value) noexcept { value->Release(); }
};

template <class I>
class TScopedComPtr : public TScopedResource<TScopedComPtrTraits<I>> {
public:
    using TScopedResource<TScopedComPtrTraits<I>>::TScopedResource;

    I* operator->() const noexcept { return this->get(); }
    void** receiveVoid() noexcept { return reinterpret_cast<void**>(this->receive()); }

    // Another reference to the same object, for a second owner.
    TScopedComPtr share() const noexcept {
        if (this->get())
            this->get()->AddRef();
        return TScopedComPtr(this->get());
    }
};

}  // namespace win32
}  // namespace kavu
