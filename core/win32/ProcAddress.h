// procAddress: a function of a library loaded at run time, typed. GetProcAddress hands out a generic
// function pointer; going through void(*)() says the cast is meant. Null for a null module or a
// missing function.
#pragma once

#include <windows.h>

namespace kavu {
namespace win32 {

template <class Function>
Function procAddress(HMODULE module, const char* name) {
    return module ? reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name))) : nullptr;
}

}  // namespace win32
}  // namespace kavu
