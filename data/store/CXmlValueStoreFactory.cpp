/*
 * Opens an XML value store for "file" URIs with the .xml extension; a null or different URI gives
 * null.
 */
#include "data/store/CXmlValueStoreFactory.h"

#include "core/object/New.h"
#include "data/store/CXmlValueStore.h"

namespace kavu {

P<IValueStore> CXmlValueStoreFactory::createValueStore(IURI* uri, int flags) {
    if (!uri || !uri->hasScheme(String("file")) || !uri->hasExtension(String(".xml")))
        return P<IValueStore>();
    return New<CXmlValueStore>(uri, flags);
}

}  // namespace kavu
