#include "core/object/CObject.h"

#include "core/object/TypeName.h"
#include "core/text/String.h"

namespace kavu {

void CObject::addRef() {
    CReferencable::addRef();
}

void CObject::release() {
    CReferencable::release();
}

bool CObject::queryCast(const std::type_info&, IBase**, CCastChainNode**) {
    return true;
}

String CObject::toString() const {
    // The cached text lives as long as the process, so the string can reference it without a copy.
    return String(objectDescription(typeid(*this)));
}

}  // namespace kavu
