/*
 * Ties one TLS index to each object and reads or writes the calling thread's pointer through it.
 * The constructor throws without an index, so the other methods need no check.
 */
#include "core/threads/win32/CSimpleThreadLocalStorage.h"

#include "core/errors/win32/SystemError.h"
#include "core/object/New.h"
#include "core/text/String.h"
#include "core/threads/win32/CSimpleThreadLocalStorageFactory.h"

namespace kavu {
namespace win32 {

P<ISimpleThreadLocalStorage> CSimpleThreadLocalStorageFactory::create() {
    return New<CSimpleThreadLocalStorage>();
}

CSimpleThreadLocalStorage::CSimpleThreadLocalStorage() : m_index(TlsAlloc()) {
    if (!m_index)
        throwSystemError(GetLastError(), String("Error allocating thread-local storage (%ERRORDESC%)."), nullptr);
}

// Stores the bare pointer; replacing it or ending the thread releases nothing.
void CSimpleThreadLocalStorage::setValue(void* value) {
    TlsSetValue(m_index.get(), value);
}

void* CSimpleThreadLocalStorage::getValue() {
    return TlsGetValue(m_index.get());
}

}  // namespace win32
}  // namespace kavu
