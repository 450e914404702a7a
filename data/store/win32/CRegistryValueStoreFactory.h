// CRegistryValueStoreFactory: makes a CRegistryValueStore for "registry" URIs: "registry:" followed by
// the base key name ("HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE", "HKEY_CLASSES_ROOT" or "HKEY_USERS",
// case included), then "/" and the sub key path with "/" between its parts. The value store manager
// asks it first.
#pragma once

#include "core/object/CObject.h"
#include "core/object/P.h"
#include "data/store/IValueStoreFactory.h"

namespace kavu {
namespace win32 {

class CRegistryValueStoreFactory : public CObject, public virtual IValueStoreFactory {
public:
    // Null for another scheme; CError "Unknown registry base key: ..." for a base key of another
    // name. The store is made also when the key does not exist: it then has no key.
    P<IValueStore> createValueStore(IURI* uri, int flags) override;
};

}  // namespace win32
}  // namespace kavu
