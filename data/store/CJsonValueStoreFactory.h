// CJsonValueStoreFactory: makes a CJsonValueStore for "file" URIs of ".json" files (scheme and
// extension compared ignoring case); the value store manager asks it after the registry factory.
#pragma once

#include "core/object/CObject.h"
#include "core/object/P.h"
#include "data/store/IValueStoreFactory.h"

namespace kavu {

class CJsonValueStoreFactory : public CObject, public virtual IValueStoreFactory {
public:
    // Null for any other URI; the store reads its file at once, so its errors leave from here.
    P<IValueStore> createValueStore(IURI* uri, int flags) override;
};

}  // namespace kavu
