/*
 * Makes a JSON store for a matching URI; the null test comes first because the others call through
 * the pointer.
 */
#include "data/store/CJsonValueStoreFactory.h"

#include "core/object/New.h"
#include "data/store/CJsonValueStore.h"

namespace kavu {

P<IValueStore> CJsonValueStoreFactory::createValueStore(IURI* uri, int flags) {
    if (!uri || !uri->hasScheme(String("file")) || !uri->hasExtension(String(".json")))
        return P<IValueStore>();
    return New<CJsonValueStore>(uri, flags);
}

}  // namespace kavu
