// One Windows TLS index holding a pointer per thread; made by CSimpleThreadLocalStorageFactory.
#pragma once

#include <windows.h>

#include "core/object/CObject.h"
#include "core/threads/ISimpleThreadLocalStorage.h"
#include "core/win32/CScopedTlsIndex.h"

namespace kavu {
namespace win32 {

class CSimpleThreadLocalStorage : public CObject, public virtual ISimpleThreadLocalStorage {
public:
    // Raises the converted system error when the process has no TLS index left: a slot without an
    // index would silently lose every value stored in it.
    CSimpleThreadLocalStorage();
    CSimpleThreadLocalStorage(const CSimpleThreadLocalStorage&) = delete;
    CSimpleThreadLocalStorage& operator=(const CSimpleThreadLocalStorage&) = delete;

    void setValue(void* value) override;
    void* getValue() override;

private:
    CScopedTlsIndex m_index;
};

}  // namespace win32
}  // namespace kavu
