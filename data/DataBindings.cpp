// The bindings of the data subsystem: each creator below is the one place that names the class
// behind a global interface of URIs, streams and value stores.

#include "core/globals/CGlobalObjFactory.h"
#include "core/object/New.h"
#include "data/store/CJsonValueStoreFactory.h"
#include "data/store/CValueStoreManager.h"
#include "data/store/CXmlValueStoreFactory.h"
#include "data/store/IValueStoreManager.h"
#include "data/store/win32/CRegistryValueStoreFactory.h"
#include "data/stream/CStreamManager.h"
#include "data/stream/IStreamManager.h"
#include "data/stream/win32/CDiskStreamFactory.h"
#include "data/uri/IPathes.h"
#include "data/uri/win32/CPathes.h"

namespace kavu {

template <>
P<IPathes> createGlobal<IPathes>() {
    return New<win32::CPathes>();
}

// Every stream opened by URI is a disk file stream: the disk stream factory is the only one.
template <>
P<IStreamManager> createGlobal<IStreamManager>() {
    P<IStreamManager> manager = New<CStreamManager>();
    manager->registerFactory(New<win32::CDiskStreamFactory>());
    return manager;
}

// The factories in the order they are asked: registry URIs first, then ".xml" and ".json" files.
template <>
P<IValueStoreManager> createGlobal<IValueStoreManager>() {
    P<IValueStoreManager> manager = New<CValueStoreManager>();
    manager->registerFactory(New<win32::CRegistryValueStoreFactory>());
    manager->registerFactory(New<CXmlValueStoreFactory>());
    manager->registerFactory(New<CJsonValueStoreFactory>());
    return manager;
}

}  // namespace kavu
