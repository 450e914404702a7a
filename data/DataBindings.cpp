// The bindings of the data subsystem: each creator below is the one place that names the class
// behind a global interface of URIs, streams and value stores.

#include "core/globals/CGlobalObjFactory.h"
#include "core/object/New.h"
#include "data/uri/IPathes.h"
#include "data/uri/win32/CPathes.h"

namespace kavu {

template <>
P<IPathes> createGlobal<IPathes>() {
    return New<win32::CPathes>();
}

}  // namespace kavu
