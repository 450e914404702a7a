// The Windows factory of operating-system thread-local slots, bound to the global
// ISimpleThreadLocalStorageFactory.
#pragma once

#include "core/object/CObject.h"
#include "core/threads/ISimpleThreadLocalStorageFactory.h"

namespace kavu {
namespace win32 {

class CSimpleThreadLocalStorageFactory : public CObject, public virtual ISimpleThreadLocalStorageFactory {
public:
    P<ISimpleThreadLocalStorage> create() override;
};

}  // namespace win32
}  // namespace kavu
