// IValueStoreFactory: makes the value store of a URI when the URI is of its kind ("file" URIs of
// ".xml" or ".json" files, "registry" URIs). The value store manager asks its factories in turn.
#pragma once

#include "core/object/IBase.h"
#include "core/object/P.h"
#include "data/store/IValueStore.h"
#include "data/uri/IURI.h"

namespace kavu {

// The order of these operations is part of the layout.
class IValueStoreFactory : public virtual IBase {
public:
    // A new store for the URI with the open flags, or null when this factory does not take the URI.
    // A store reads its source at once, so its errors (a malformed file) leave from here.
    virtual P<IValueStore> createValueStore(IURI* uri, int flags) = 0;
};

}  // namespace kavu
