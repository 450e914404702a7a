/*
 * Deletes the object when the last reference goes.
 */
#include "core/object/CReferencable.h"

#include "core/object/Atomic.h"

namespace kavu {

void CReferencable::addRef() {
    atomicIncrement(&m_count);
}

void CReferencable::release() {
    if (atomicDecrement(&m_count))
        return;
    // An addRef and release during destruction move the count to -999999 and back, so destroy is
    // not entered twice.
    __atomic_store_n(&m_count, kDestroyingCount, __ATOMIC_SEQ_CST);
    destroy();
}

void CReferencable::destroy() {
    delete this;
}

int CReferencable::getRefCount() const {
    return __atomic_load_n(&m_count, __ATOMIC_SEQ_CST);
}

}  // namespace kavu
